// A random soak of the built program: thousands of runs, each on a random but
// plausible keyboard (menu keys of every menu in both cases, numbers in every
// form, empty and long lines, quotes, commas, slashes, file names, the end of
// the input at a random point), each in a fresh folder with a few prepared
// files. Every run must end by itself with exit status 0, and neither its
// screen nor any file it wrote may show "nan", "inf" or a broken number.
//
// The runs are split into shards that CTest runs side by side. The keyboard of
// a run follows from its seed alone, so a failure is replayed with
//   NIMBARIS_SOAK_SEED=<seed> soak_tests
// which runs that seed only and prints its keyboard. NIMBARIS_SOAK_RUNS sets
// the runs per shard (a CI-sized count by default; the hand run takes more).
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "soak/screen_check.h"

extern char** environ;

namespace nimbaris::soak {
namespace {

namespace fs = std::filesystem;

constexpr int SHARDS = 8;
constexpr int DEFAULT_RUNS_PER_SHARD = 250;
// Far beyond what any run needs (a few milliseconds); a run still going then
// is taken to hang.
constexpr auto RUN_TIMEOUT = std::chrono::seconds(60);

// A small generator of our own, so that a seed gives the same keyboard with
// every standard library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t next()
    {
        // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    bool one_in(std::size_t n) { return below(n) == 0; }
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) { return items[below(N)]; }
    double uniform(double lo, double hi)
    {
        return lo + (hi - lo) * static_cast<double>(next() >> 11) / 9007199254740992.0;
    }

private:
    std::uint64_t state_;
};

// Every key of every menu, in both cases; "q" and "Q" are kept apart so that
// runs go deep before they quit.
constexpr const char* MENU_KEYS[] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "c", "C", "p", "P", "h", "H", "s", "S",
    "r", "R", "o", "O", "u", "U", "t", "T", "b", "B", "l", "L", "e", "E", "w", "W", "x", "X",
    "d", "D", "f", "F", "k", "K", "m", "M", "a", "A", "v", "V", "g", "G", "y", "Y", "n", "N",
    "12", "c1", "z", "?", "#"};

// Numbers in every form the reader meets: the odd, the refused, and the
// extremes of the double.
constexpr const char* NUMBER_FORMS[] = {
    "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e999", "-1e999", "1e-999", "1d308", "1D309",
    "-0", "+0", "0", "0.0", ".5", "5.", "-.5", "+5", "1e3", "1E-3", "1d-3", "2D2", "1e", "e5", "1.2.3",
    "12abc", "--1", "+-1", ".", "-", "4.9e-324", "2.2250738585072014e-308", "1.7976931348623157e308",
    "123456789012345678901234567890", "0.000000000000000000000000001", "-100", "200", "200.01",
    "-100.01", "5000", "5000.001", "1.0", "0.99999", "1e15", "-1e15", "0x10", "1_000"};

constexpr const char* FILE_NAMES[] = {
    "out.txt", "log.txt", "si.cfg", "ip.cfg", "new.cfg", "empty.cfg", "bin.cfg", "huge.cfg",
    "dir.cfg", "full.txt", "'two words.txt'", "\"quoted.cfg\"", "nosuchdir/x.cfg", "OUT.TXT"};

// One plausible number for the quantity a prompt may be asking for.
std::string plausible_number(Rng& rng)
{
    char buf[64];
    switch (rng.below(7)) {
    case 0: std::snprintf(buf, sizeof buf, "%.2f", rng.uniform(-110, 210)); break;   // temperatures
    case 1: std::snprintf(buf, sizeof buf, "%.3f", rng.uniform(-0.1, 1.2)); break;   // relative humidity
    case 2: std::snprintf(buf, sizeof buf, "%.5f", rng.uniform(-0.01, 1.1)); break;  // humidity ratio
    case 3: std::snprintf(buf, sizeof buf, "%.3f", rng.uniform(0.5, 2.0)); break;    // volume
    case 4: std::snprintf(buf, sizeof buf, "%.2f", rng.uniform(-50, 500)); break;    // enthalpy
    case 5: std::snprintf(buf, sizeof buf, "%.3f", rng.uniform(-10, 5100)); break;   // pressure
    default: std::snprintf(buf, sizeof buf, "%.0f", rng.uniform(-600, 11000)); break;  // elevation
    }
    std::string s = buf;
    if (rng.one_in(5))
        s += rng.one_in(2) ? "e0" : "D0";
    return s;
}

std::string odd_line(Rng& rng)
{
    switch (rng.below(12)) {
    case 0: return "";
    case 1: return "   \t  ";
    case 2: return std::string(1000 + rng.below(9000), static_cast<char>('0' + rng.below(10)));
    case 3: return "1,2";
    case 4: return ",";
    case 5: return "/";
    case 6: return "3/4";
    case 7: return "'unclosed quote";
    case 8: return "\"\"";
    case 9: return std::string("\x01\x1b[2J\x7f\xff\xfe", 7);
    case 10: return std::string("1\0" "2", 3);
    default: return "é ü ─ ≤";
    }
}

// A keyboard: past the banner, then random lines, ending at a random point
// (the last line may lack its line end).
std::string keyboard(std::uint64_t seed)
{
    Rng rng(seed);
    std::string keys = "\n";
    const std::size_t lines = 5 + rng.below(400);
    for (std::size_t i = 0; i < lines; ++i) {
        std::string line;
        const std::size_t kind = rng.below(100);
        if (kind < 2)
            line = rng.one_in(2) ? "q" : "Q";
        else if (kind < 45)
            line = rng.pick(MENU_KEYS);
        else if (kind < 65)
            line = plausible_number(rng);
        else if (kind < 78)
            line = rng.pick(NUMBER_FORMS);
        else if (kind < 86)
            line = rng.pick(FILE_NAMES);
        else
            line = odd_line(rng);
        if (rng.one_in(10))
            line = " \t" + line;
        if (rng.one_in(15))
            line += "\r";
        keys += line;
        if (i + 1 < lines || !rng.one_in(3))
            keys += '\n';
    }
    return keys;
}

std::string env_or(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

std::string read_all(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Shows a keyboard as C string lines, so that it can be pasted or fed with
// printf.
std::string printable_keys(const std::string& keys)
{
    std::string out;
    for (unsigned char c : keys) {
        if (c == '\n') {
            out += "\\n\n";
        } else if (c < 0x20 || c >= 0x7F || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

struct Outcome {
    bool timed_out = false;
    int status = -1;  // exit status, or 128 + signal
    std::string screen;
};

// Runs the built program in `dir` with the keys as its standard input.
Outcome run_in(const fs::path& dir, const std::string& keys)
{
    { std::ofstream(dir / ".keys", std::ios::binary) << keys; }
    const std::string keys_path = (dir / ".keys").string();
    const std::string screen_path = (dir / ".screen").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, keys_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, screen_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    char exe[] = NIMBARIS_EXE;
    char* argv[] = {exe, nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, exe, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome out;
    if (spawned != 0) {
        out.screen = "cannot start " NIMBARIS_EXE;
        return out;
    }

    const auto deadline = std::chrono::steady_clock::now() + RUN_TIMEOUT;
    auto pause = std::chrono::microseconds(50);
    int wstatus = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            out.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
    out.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    out.screen = read_all(screen_path);
    fs::remove(keys_path);
    fs::remove(screen_path);
    return out;
}

// The files a run starts with: two saved configurations (one with file
// output on), and an empty, a binary, a huge and a directory one, and a file
// name that leads to a full disk.
class Fixtures {
public:
    explicit Fixtures(int shard)
    {
        base_ = fs::temp_directory_path() /
                ("nimbaris-soak-" + std::to_string(::getpid()) + "-" + std::to_string(shard));
        fs::remove_all(base_);
        fs::create_directories(base_ / "seed");
        // Saved by the program itself, so that they are what it writes.
        run_in(base_ / "seed", "\nc\n1\nw\nsi.cfg\nq\n");
        run_in(base_ / "seed", "\no\n2\n3\n\nb\n1\n2\nip.txt\nr\nc\n1\nw\nip.cfg\nq\n");
    }
    ~Fixtures() { fs::remove_all(base_); }

    // A fresh folder holding the prepared files.
    fs::path fresh(std::uint64_t seed) const
    {
        const fs::path dir = base_ / "run";
        fs::remove_all(dir);
        fs::create_directories(dir / "dir.cfg");
        fs::copy_file(base_ / "seed" / "si.cfg", dir / "si.cfg");
        fs::copy_file(base_ / "seed" / "ip.cfg", dir / "ip.cfg");
        { std::ofstream(dir / "empty.cfg"); }
        {
            Rng rng(seed);
            std::ofstream bin(dir / "bin.cfg", std::ios::binary);
            for (int i = 0; i < 3000; ++i)
                bin.put(static_cast<char>(rng.below(256)));
        }
        {
            std::ofstream huge(dir / "huge.cfg", std::ios::binary);
            const std::string si = read_all(base_ / "seed" / "si.cfg");
            for (int i = 0; i < 2000; ++i)
                huge << si;
        }
        fs::create_symlink("/dev/full", dir / "full.txt");
        return dir;
    }

private:
    fs::path base_;
};

// Everything wrong with one run: its outcome, its screen and the rows of the
// files it wrote.
std::vector<std::string> run_faults(const fs::path& dir, const Outcome& out)
{
    std::vector<std::string> faults;
    if (out.timed_out)
        faults.push_back("did not end within the timeout");
    if (out.status != 0)
        faults.push_back("exit status " + std::to_string(out.status));
    for (std::string& f : screen_faults(out.screen))
        faults.push_back("screen " + f);
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (e.is_symlink() || !e.is_regular_file() || e.path().extension() == ".cfg")
            continue;
        std::istringstream file(read_all(e.path()));
        std::string line;
        int header_left = 0;
        for (int n = 1; std::getline(file, line); ++n) {
            // The header is the title and the five lines under it; every other
            // line of 80 characters is a row, with its carriage-control blank.
            if (line.find("PSYCHROMETRIC PROPERTIES OF MOIST AIR") != std::string::npos)
                header_left = 6;
            if (header_left > 0) {
                --header_left;
                continue;
            }
            if (line.size() == 80 && !is_table_row(std::string_view(line).substr(1)))
                faults.push_back(e.path().filename().string() + " line " + std::to_string(n) +
                                 ": not a table row: |" + line + "|");
        }
    }
    return faults;
}

std::string failure_report(std::uint64_t seed, const std::string& keys, const Outcome& out,
                           const std::vector<std::string>& faults)
{
    std::ostringstream msg;
    msg << "seed " << seed << " failed (replay: NIMBARIS_SOAK_SEED=" << seed << " soak_tests)\n";
    for (const std::string& f : faults)
        msg << "  " << f << "\n";
    msg << "keyboard:\n" << printable_keys(keys) << "\n";
    const std::size_t tail = out.screen.size() > 3000 ? out.screen.size() - 3000 : 0;
    msg << "end of the screen:\n" << out.screen.substr(tail) << "\n";
    return msg.str();
}

class RandomSoak : public ::testing::TestWithParam<int> {};

TEST_P(RandomSoak, EveryRunEndsCleanlyAndShowsOnlyNumbers)
{
    const std::string replay = env_or("NIMBARIS_SOAK_SEED", "");
    const int shard = GetParam();
    if (!replay.empty() && shard != 0)
        GTEST_SKIP() << "replaying one seed in shard 0";
    const int runs = std::atoi(env_or("NIMBARIS_SOAK_RUNS", std::to_string(DEFAULT_RUNS_PER_SHARD)).c_str());

    Fixtures fixtures(shard);
    int failed = 0;
    int done = 0;
    for (int r = 0; r < (replay.empty() ? runs : 1); ++r) {
        const std::uint64_t seed = replay.empty() ? static_cast<std::uint64_t>(shard) * 1000000u + r
                                                  : std::strtoull(replay.c_str(), nullptr, 10);
        const std::string keys = keyboard(seed);
        const fs::path dir = fixtures.fresh(seed);
        const Outcome out = run_in(dir, keys);
        const std::vector<std::string> faults = run_faults(dir, out);
        ++done;
        if (!replay.empty())
            std::cout << "keyboard of seed " << seed << ":\n" << printable_keys(keys) << "\n";
        if (!faults.empty()) {
            ADD_FAILURE() << failure_report(seed, keys, out, faults);
            // A few reports say enough; the rest would only repeat them.
            if (++failed == 3)
                break;
        }
    }
    std::cout << "shard " << shard << ": " << done << " runs, " << failed << " failed\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomSoak, ::testing::Range(0, SHARDS));

}  // namespace
}  // namespace nimbaris::soak
