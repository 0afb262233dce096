// An ordered pipeline over a fixed number of chunk slots: the calling thread
// fills chunks in sequence, worker threads process them in any order, and one
// writer thread hands them on strictly in sequence. The reader waits when every
// slot is taken, so memory is bounded by the slots whatever the length of the
// input, and the output order is the input order whatever the thread count.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace nimbaris::batch {

template <class Chunk>
struct Pipeline {
    // Fills the chunk with the next part of the input; false at the end (the
    // chunk is then not processed).
    std::function<bool(Chunk&)> read;
    // Processes one chunk; called on a worker thread, made once per worker.
    std::function<std::function<void(Chunk&)>()> make_worker;
    // Hands one processed chunk on; false stops the run (an output error).
    std::function<bool(Chunk&)> write;
};

// Runs the pipeline with WORKERS threads and SLOTS chunks in flight. Returns
// false when write() stopped it.
template <class Chunk>
bool run_pipeline(const Pipeline<Chunk>& p, unsigned workers, std::size_t slots)
{
    enum class Slot { Free, Queued, Done };
    std::vector<Chunk> chunks(slots);
    std::vector<Slot> state(slots, Slot::Free);
    std::deque<std::size_t> queue;  // sequence numbers waiting for a worker
    std::mutex m;
    std::condition_variable to_reader, to_workers, to_writer;
    std::size_t total = 0;      // chunks read so far
    bool reading_done = false;  // total is final
    bool stopped = false;       // the writer gave up

    std::vector<std::thread> pool;
    for (unsigned i = 0; i < workers; ++i) {
        pool.emplace_back([&] {
            std::function<void(Chunk&)> work = p.make_worker();
            std::unique_lock lock(m);
            for (;;) {
                to_workers.wait(lock, [&] { return !queue.empty() || reading_done || stopped; });
                if (queue.empty())
                    return;
                const std::size_t seq = queue.front();
                queue.pop_front();
                lock.unlock();
                work(chunks[seq % slots]);
                lock.lock();
                state[seq % slots] = Slot::Done;
                to_writer.notify_one();
            }
        });
    }

    std::thread writer([&] {
        std::unique_lock lock(m);
        for (std::size_t next = 0;; ++next) {
            to_writer.wait(lock, [&] {
                return (reading_done && next == total) || (next < total && state[next % slots] == Slot::Done);
            });
            if (next == total)
                return;
            lock.unlock();
            const bool ok = p.write(chunks[next % slots]);
            lock.lock();
            state[next % slots] = Slot::Free;
            to_reader.notify_one();
            if (!ok) {
                stopped = true;
                queue.clear();
                to_workers.notify_all();
                to_reader.notify_one();
                // Let the workers finish the chunks they hold before returning.
                return;
            }
        }
    });

    for (std::size_t seq = 0;; ++seq) {
        Chunk* chunk = nullptr;
        {
            std::unique_lock lock(m);
            to_reader.wait(lock, [&] { return state[seq % slots] == Slot::Free || stopped; });
            if (stopped)
                break;
            chunk = &chunks[seq % slots];
        }
        const bool more = p.read(*chunk);
        std::lock_guard lock(m);
        if (!more)
            break;
        state[seq % slots] = Slot::Queued;
        queue.push_back(seq);
        ++total;
        to_workers.notify_one();
    }
    {
        std::lock_guard lock(m);
        reading_done = true;
    }
    to_workers.notify_all();
    to_writer.notify_one();

    for (std::thread& t : pool)
        t.join();
    writer.join();
    return !stopped;
}

}  // namespace nimbaris::batch
