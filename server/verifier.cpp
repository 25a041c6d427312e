// The worker: fork, bounds, exec of pondaria-verify; its one line of answer read back.
#include "verifier.h"

#include "confinement.h"
#include "contentdigest.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kMaxAnswer = 64 * 1024;

// AddressSanitizer reserves terabytes of address space at start, so a build
// with it (the tests' sanitized one) cannot bound a worker's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceBounded = false;
#elif defined(__has_feature)
constexpr bool kAddressSpaceBounded = !__has_feature(address_sanitizer);
#else
constexpr bool kAddressSpaceBounded = true;
#endif

// argv or envp for execve, from strings that outlive it.
std::vector<char*> pointers(std::vector<std::string>& words)
{
    std::vector<char*> out;
    for (std::string& w : words)
        out.push_back(w.data());
    out.push_back(nullptr);
    return out;
}

// Only async-signal-safe calls between fork and exec: the server has threads.
[[noreturn]] void startWorker(const WorkerLimits& limits, int landlock, const char* folder, int answer, int log,
                              char** argv, char** envp)
{
    auto limit = [](int resource, rlim_t soft, rlim_t hard) {
        rlimit r{soft, hard};
        return setrlimit(resource, &r) == 0;
    };
    int input = open("/dev/null", O_RDONLY);
    bool ready = input >= 0 && dup2(input, 0) == 0 && dup2(answer, 1) == 1 && dup2(log, 2) == 2 &&
                 syscall(SYS_close_range, 3, ~0u, 0) == 0 && chdir(folder) == 0 &&
                 limit(RLIMIT_CPU, rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1) &&
                 (!kAddressSpaceBounded || limit(RLIMIT_AS, rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes))) &&
                 limit(RLIMIT_FSIZE, rlim_t(limits.fileBytes), rlim_t(limits.fileBytes)) &&
                 limit(RLIMIT_NOFILE, 64, 64) && limit(RLIMIT_CORE, 0, 0) &&
                 (landlock == 0 || confineTo(folder, landlock));
    if (ready)
        execve(argv[0], argv, envp);
    _exit(127);
}

// Waits for `fd` to be readable or `deadline`; false at the deadline.
bool waitReadable(int fd, Clock::time_point deadline)
{
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, int(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// The worker's standard output until it closes it, at most kMaxAnswer bytes; false at the deadline.
bool readAnswer(int fd, Clock::time_point deadline, std::string& answer)
{
    char buffer[4096];
    while (waitReadable(fd, deadline)) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true;
        answer.append(buffer, size_t(got));
        if (answer.size() > kMaxAnswer)
            return true;
    }
    return false;
}

// The worker's exit status; it is killed when it has not ended by `deadline`.
int reap(pid_t pid, Clock::time_point deadline, bool& killed)
{
    int process = int(syscall(SYS_pidfd_open, pid, 0));
    killed = process < 0 || !waitReadable(process, deadline);
    if (killed)
        kill(pid, SIGKILL);
    if (process >= 0)
        close(process);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The last line the worker logged, with the scratch folder's path taken out.
std::string lastLogLine(const fs::path& log, const std::string& folder)
{
    std::ifstream in(log);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    for (auto at = last.find(folder); at != std::string::npos; at = last.find(folder))
        last.erase(at, folder.size() + 1);
    if (last.rfind("pondaria: ", 0) == 0)
        last.erase(0, 10);
    return last.substr(0, 200);
}

Verdict cannotVerify()
{
    return {{}, "the server cannot verify runs now", true};
}

Verdict readVerdict(const std::string& answer, const std::string& logLine)
{
    nlohmann::json json = nlohmann::json::parse(answer, nullptr, false);
    Verdict verdict;
    if (json.is_object() && json.contains("refused") && json["refused"].is_string()) {
        verdict.refusal = json["refused"].get<std::string>();
        if (verdict.refusal == "the recording cannot be replayed" && !logLine.empty())
            verdict.refusal += ": " + logLine;
    } else if (json.is_object() && json.contains("scores") && json["scores"].is_object()) {
        for (const auto& [board, score] : json["scores"].items())
            if (score.is_number_integer())
                verdict.scores[board] = score.get<int64_t>();
    } else {
        verdict.refusal = "the replay gave no answer";
    }
    return verdict;
}

} // namespace

WorkerVerifier::WorkerVerifier(std::string program, std::string resourcesDir, std::string scratchRoot,
                               WorkerLimits limits, int concurrency)
    : program_(std::move(program)),
      resourcesDir_(std::move(resourcesDir)),
      scratchRoot_(std::move(scratchRoot)),
      content_(contentDigest(resourcesDir_)),
      landlock_(landlockVersion()),
      limits_(limits),
      free_(concurrency)
{}

Verdict WorkerVerifier::verify(const std::string& recording)
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        freed_.wait(lock, [&] { return free_ > 0; });
        --free_;
    }
    std::string folder = (fs::path(scratchRoot_) / "verify-XXXXXX").string();
    Verdict verdict;
    if (!mkdtemp(folder.data())) {
        verdict = cannotVerify();
    } else {
        std::ofstream(fs::path(folder) / "run.rec", std::ios::binary) << recording;
        verdict = run(folder);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ++free_;
    freed_.notify_one();
    return verdict;
}

Verdict WorkerVerifier::run(const std::string& folder)
{
    std::vector<std::string> args = {program_,           "--resources",       resourcesDir_,
                                     "--scratch",        folder + "/storage", "--content",
                                     content_,           "--max-frames",      std::to_string(limits_.maxFrames),
                                     folder + "/run.rec"};
    std::vector<std::string> env = {"HOME=" + folder, "TMPDIR=" + folder, "XDG_CONFIG_HOME=" + folder,
                                    "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    fs::path logPath = fs::path(folder) / "worker.log";
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int answerPipe[2];
    if (log < 0 || pipe2(answerPipe, O_CLOEXEC) != 0) {
        if (log >= 0)
            close(log);
        return cannotVerify();
    }
    auto deadline = Clock::now() + std::chrono::seconds(limits_.wallSeconds);
    pid_t pid = fork();
    if (pid == 0)
        startWorker(limits_, landlock_, folder.c_str(), answerPipe[1], log, argv.data(), envp.data());
    close(answerPipe[1]);
    close(log);
    std::string answer;
    bool answered = pid > 0 && readAnswer(answerPipe[0], deadline, answer);
    close(answerPipe[0]);
    if (pid < 0)
        return cannotVerify();
    bool killed = false;
    int status = reap(pid, answered ? deadline : Clock::now(), killed);
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || (WTERMSIG(status) == SIGKILL && !killed)))
        return {{}, "the replay ran past its CPU time"};
    if (killed && !answered)
        return {{}, "the replay ran past its time"};
    std::string logLine = lastLogLine(logPath, folder);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {{}, "the replay failed" + (logLine.empty() ? "" : ": " + logLine)};
    return readVerdict(answer, logLine);
}
