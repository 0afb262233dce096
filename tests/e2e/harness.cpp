// The end-to-end harness: runs, screen lines, comparison and case files.
#include "e2e/harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/console.h"
#include "program/nimbaris.h"

extern char** environ;

namespace nimbaris::e2e {

namespace fs = std::filesystem;

namespace {

const fs::path CASES_DIR = fs::path(__FILE__).parent_path() / "cases";

std::string read_file(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Lines of a text split at its line ends; a text that ends with a line end
// ends with an empty line (the cursor stands on it). No text, no lines.
std::vector<std::string> split_lines(std::string_view text)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Turns an expected line with {{patterns}} into a regex; plain text is literal.
std::regex pattern_of(const std::string& line)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string re;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t open = line.find("{{", i);
        const std::size_t close = open == std::string::npos ? open : line.find("}}", open + 2);
        const std::size_t literal_end = close == std::string::npos ? line.size() : open;
        re += std::regex_replace(line.substr(i, literal_end - i), special, R"(\$&)");
        if (close == std::string::npos)
            break;
        const std::string name = line.substr(open + 2, close - open - 2);
        if (name == "time")
            re += R"([0-2][0-9]:[0-5][0-9])";
        else if (name == "date")
            re += R"([01][0-9]/[0-3][0-9]/[0-9][0-9])";
        else
            re += "(?:" + name + ")";
        i = close + 2;
    }
    return std::regex(re);
}

bool line_matches(const std::string& expected, const std::string& shown)
{
    if (expected.find("{{") == std::string::npos)
        return expected == shown;
    return std::regex_match(shown, pattern_of(expected));
}

std::string visible(const std::string& line)
{
    std::string s;
    for (unsigned char c : line) {
        if (c == 0x1b) {
            s += "<ESC>";
        } else if (c < 0x20 && c != '\t') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", c);
            s += buf;
        } else {
            s += static_cast<char>(c);
        }
    }
    return "|" + s + "|";
}

}  // namespace

ScriptRun run_in_process(std::string_view keys)
{
    std::istringstream in{std::string(keys)};
    std::ostringstream out;
    const int status = run_nimbaris(in, out);
    return ScriptRun{out.str(), status};
}

ScriptRun run_executable(std::string_view keys)
{
    // The keys go through a file, so that a program that writes much before it
    // reads cannot stall on a full pipe.
    char keys_path[] = "/tmp/nimbaris-keys-XXXXXX";
    const int keys_fd = ::mkstemp(keys_path);
    if (keys_fd < 0)
        throw std::runtime_error("cannot create the keys file");
    const bool written =
        ::write(keys_fd, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    ::close(keys_fd);
    if (!written) {
        ::unlink(keys_path);
        throw std::runtime_error("cannot write the keys file");
    }

    int out_pipe[2];
    if (::pipe(out_pipe) != 0) {
        ::unlink(keys_path);
        throw std::runtime_error("cannot create a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, keys_path, O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, out_pipe[1]);

    char exe[] = NIMBARIS_EXE;
    char* argv[] = {exe, nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, exe, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);

    ScriptRun run{std::string(), -1};
    if (spawned == 0) {
        char buf[65536];
        ssize_t n;
        while ((n = ::read(out_pipe[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                run.raw.append(buf, static_cast<std::size_t>(n));
        int wstatus = 0;
        while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }
    ::close(out_pipe[0]);
    ::unlink(keys_path);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + std::string(NIMBARIS_EXE));
    return run;
}

LiveRun::LiveRun(const Options& options)
{
    int keys[2], screen[2];
    if (::pipe2(keys, O_CLOEXEC) != 0 || ::pipe2(screen, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot create the pipes");
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
        // The child: only async-signal-safe calls up to exec.
        if (::chdir(options.dir.c_str()) != 0)
            ::_exit(126);
        if (options.file_size_limit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                               static_cast<rlim_t>(options.file_size_limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // A write past the limit then fails with EFBIG instead of ending
            // the program.
            ::signal(SIGXFSZ, SIG_IGN);
        }
        ::dup2(keys[0], 0);
        ::dup2(screen[1], 1);
        char exe[] = NIMBARIS_EXE;
        char* argv[] = {exe, nullptr};
        ::execv(exe, argv);
        ::_exit(127);
    }
    ::close(keys[0]);
    ::close(screen[1]);
    keys_fd_ = keys[1];
    screen_fd_ = screen[0];
}

LiveRun::~LiveRun()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (keys_fd_ >= 0)
        ::close(keys_fd_);
    if (screen_fd_ >= 0)
        ::close(screen_fd_);
}

void LiveRun::type(std::string_view keys)
{
    // A program that has ended reads no more; the write then fails with EPIPE
    // (the signal is ignored while writing), and finish() tells the rest.
    const auto old = ::signal(SIGPIPE, SIG_IGN);
    while (!keys.empty()) {
        const ssize_t n = ::write(keys_fd_, keys.data(), keys.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        keys.remove_prefix(static_cast<std::size_t>(n));
    }
    ::signal(SIGPIPE, old);
}

bool LiveRun::read_some(std::chrono::milliseconds timeout)
{
    pollfd p{screen_fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
    if (ready <= 0)
        return false;
    char buf[65536];
    const ssize_t n = ::read(screen_fd_, buf, sizeof buf);
    if (n <= 0)
        return false;
    screen_.append(buf, static_cast<std::size_t>(n));
    return true;
}

bool LiveRun::wait_for(std::string_view text, int count, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (count_of(screen_, text) < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !read_some(left))
            return false;
    }
    return true;
}

void LiveRun::signal(int sig) { ::kill(pid_, sig); }

int LiveRun::finish()
{
    ::close(keys_fd_);
    keys_fd_ = -1;
    while (read_some(std::chrono::seconds(30))) {
    }
    int wstatus = 0;
    while (::waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

int count_of(std::string_view screen, std::string_view text)
{
    int n = 0;
    for (std::size_t at = screen.find(text); at != std::string_view::npos; at = screen.find(text, at + 1))
        ++n;
    return n;
}

std::vector<std::string> screen_lines(std::string_view raw)
{
    const std::string_view cls = platform::CLEAR_SEQUENCE;
    std::vector<std::string> lines;
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        const std::size_t at = raw.find(cls, start);
        const std::string_view chunk = raw.substr(start, at == std::string_view::npos ? raw.npos : at - start);
        if (!first)
            lines.emplace_back("<CLS>");
        first = false;
        for (std::string& l : split_lines(chunk))
            lines.push_back(std::move(l));
        if (at == std::string_view::npos)
            break;
        start = at + cls.size();
    }
    return lines;
}

std::vector<std::string> run_script(std::string_view keys)
{
    return screen_lines(run_in_process(keys).raw);
}

::testing::AssertionResult screens_match(const std::vector<std::string>& expected,
                                         const std::vector<std::string>& shown)
{
    std::size_t i = 0;
    while (i < expected.size() && i < shown.size() && line_matches(expected[i], shown[i]))
        ++i;
    if (i == expected.size() && i == shown.size())
        return ::testing::AssertionSuccess();

    std::ostringstream msg;
    msg << "screens differ at line " << i + 1 << " (expected " << expected.size()
        << " lines, shown " << shown.size() << ")\n";
    const std::size_t from = i > 3 ? i - 3 : 0;
    const auto side = [&](const char* title, const std::vector<std::string>& lines) {
        msg << title << ":\n";
        for (std::size_t k = from; k < std::min(lines.size(), i + 4); ++k)
            msg << (k == i ? ">> " : "   ") << k + 1 << "\t" << visible(lines[k]) << "\n";
        if (i >= lines.size())
            msg << ">> " << i + 1 << "\t(no more lines)\n";
    };
    side("expected", expected);
    side("shown", shown);
    return ::testing::AssertionFailure() << msg.str();
}

namespace {

// Screen lines of a case file: "@name" stands for the lines of screens/name.txt;
// a final "|" is dropped (it shows where a line with trailing blanks ends).
void add_screen_lines(std::vector<std::string>& out, const std::string& text, int depth)
{
    for (std::string line : split_lines(text)) {
        if (!line.empty() && line.front() == '@' && depth < 8) {
            std::string part = read_file(CASES_DIR / "screens" / (line.substr(1) + ".txt"));
            if (!part.empty() && part.back() == '\n')
                part.pop_back();
            add_screen_lines(out, part, depth + 1);
            continue;
        }
        if (!line.empty() && line.back() == '|')
            line.pop_back();
        out.push_back(std::move(line));
    }
}

ScriptCase parse_case(const fs::path& file)
{
    ScriptCase c;
    c.name = file.stem().string();
    std::replace_if(c.name.begin(), c.name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    const std::string text = read_file(file);
    const std::size_t keys_at = text.find("=== keys\n");
    const std::size_t screen_at = text.find("=== screen\n");
    if (keys_at == std::string::npos || screen_at == std::string::npos || screen_at < keys_at)
        throw std::runtime_error(file.string() + ": needs '=== keys' and then '=== screen'");
    const std::size_t keys_from = keys_at + 9;
    c.keys = text.substr(keys_from, screen_at - keys_from);
    std::string screen = text.substr(screen_at + 11);
    if (!screen.empty() && screen.back() == '\n')
        screen.pop_back();
    add_screen_lines(c.screen, screen, 0);
    return c;
}

}  // namespace

std::vector<ScriptCase> load_cases()
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(CASES_DIR))
        if (e.is_regular_file() && e.path().extension() == ".case")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<ScriptCase> cases;
    for (const fs::path& f : files) {
        try {
            cases.push_back(parse_case(f));
        } catch (const std::exception& e) {
            ScriptCase broken;
            broken.name = "broken_" + std::to_string(cases.size());
            broken.error = e.what();
            cases.push_back(std::move(broken));
        }
    }
    return cases;
}

}  // namespace nimbaris::e2e
