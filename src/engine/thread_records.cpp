// The engine's per-thread record (engine.h, formulation_memo.h): made on a
// thread's first reach, freed when the thread ends.
#include <memory>
#include <utility>

#include "engine/engine.h"
#include "engine/formulation_memo.h"

namespace nimbaris::engine::detail {

thread_local constinit ThreadBlocks* THREAD_RECORD NIMBARIS_STATIC_TLS = nullptr;

namespace {

// Owns the thread's record. A per-thread object with a destructor is made
// for each thread on its first use and destroyed when the thread ends (for
// the main thread, at exit), so it is used only where the record is made; the
// calculation reaches the record through THREAD_RECORD alone.
struct RecordOwner {
    std::unique_ptr<ThreadRecord> record;
    ~RecordOwner() { THREAD_RECORD = nullptr; }
};
thread_local RecordOwner OWNER;

}  // namespace

ThreadBlocks& new_thread_record()
{
    auto record = std::make_unique<ThreadRecord>();
    record->moist_air = new_moist_air_records();
    OWNER.record = std::move(record);
    THREAD_RECORD = OWNER.record.get();
    return *THREAD_RECORD;
}

}  // namespace nimbaris::engine::detail
