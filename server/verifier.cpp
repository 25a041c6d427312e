// The workers: each a pondaria-verify --serve started by fork and exec, sent a run's folder, its report read back.
#include "verifier.h"

#include "childprocess.h"
#include "contentdigest.h"
#include "replayworker.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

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
// The worker dies with the server, and holds none of its descriptors.
[[noreturn]] void startWorker(int channel, pid_t server, char** argv, char** envp)
{
    if (dup2(channel, 0) == 0 && dup2(channel, 1) == 1 && syscall(SYS_close_range, 3, ~0u, 0) == 0 &&
        prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == server)
        execve(argv[0], argv, envp);
    _exit(127);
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

// A run's own scratch folder holding its recording, removed when it goes.
class RunFolder {
public:
    RunFolder(const std::string& root, const std::string& recording)
        : path_((fs::path(root) / "verify-XXXXXX").string())
    {
        made_ = mkdtemp(path_.data()) != nullptr;
        ready_ = made_ && bool(std::ofstream(fs::path(path_) / "run.rec", std::ios::binary) << recording);
    }
    ~RunFolder()
    {
        std::error_code ec;
        if (made_)
            fs::remove_all(path_, ec);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    bool ready() const { return ready_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool made_ = false, ready_ = false;
};

// What the child's end says of the run.
Verdict verdictOf(const ReplayReport& report, const std::string& answer, const std::string& logLine)
{
    int status = report.status;
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || (WTERMSIG(status) == SIGKILL && !report.killed)))
        return {{}, "the replay ran past its CPU time"};
    if (report.killed && !report.answered)
        return {{}, "the replay ran past its time"};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {{}, "the replay failed" + (logLine.empty() ? "" : ": " + logLine)};
    return readVerdict(answer, logLine);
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
      workers_(size_t(concurrency))
{
    for (Worker& worker : workers_)
        idle_.push_back(&worker);
}

WorkerVerifier::~WorkerVerifier()
{
    for (Worker& worker : workers_)
        stop(worker);
}

Verdict WorkerVerifier::verify(const std::string& recording)
{
    // A worker that failed is replaced, and the run replayed again, once.
    std::optional<Verdict> verdict = replay(recording);
    if (!verdict)
        verdict = replay(recording);
    return verdict.value_or(cannotVerify());
}

std::optional<Verdict> WorkerVerifier::replay(const std::string& recording)
{
    // The folder is made before a worker is taken and removed after it is given back, so the
    // workers spend their time replaying.
    RunFolder folder(scratchRoot_, recording);
    if (!folder.ready())
        return cannotVerify();
    Worker* worker;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        freed_.wait(lock, [&] { return !idle_.empty(); });
        worker = idle_.back();
        idle_.pop_back();
    }
    std::optional<Verdict> verdict =
        worker->pid > 0 || start(*worker) ? replayIn(*worker, folder.path()) : std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(worker);
    freed_.notify_one();
    return verdict;
}

std::optional<Verdict> WorkerVerifier::replayIn(Worker& worker, const std::string& folder)
{
    std::string request = folder + "\n";
    // The worker keeps its child to the wall time; a worker that overruns it by far is stuck.
    Deadline deadline = deadlineAfter(limits_.wallSeconds + 10);
    ReplayReport report{};
    std::string header, answer;
    bool reported = sendAll(worker.channel, request.data(), request.size()) &&
                    readExactly(worker.channel, deadline, sizeof report, header);
    if (reported)
        std::memcpy(&report, header.data(), sizeof report);
    if (!reported || report.size > kMaxReplayAnswer || !readExactly(worker.channel, deadline, report.size, answer)) {
        stop(worker);
        return std::nullopt;
    }
    return verdictOf(report, answer, lastLogLine(fs::path(folder) / "worker.log", folder));
}

bool WorkerVerifier::start(Worker& worker)
{
    auto number = [](int64_t n) { return std::to_string(n); };
    std::vector<std::string> args = {program_,         "--serve",
                                     "--resources",    resourcesDir_,
                                     "--scratch",      scratchRoot_,
                                     "--content",      content_,
                                     "--max-frames",   number(limits_.maxFrames),
                                     "--cpu-seconds",  number(limits_.cpuSeconds),
                                     "--memory-mb",    number(limits_.memoryBytes >> 20),
                                     "--file-mb",      number(limits_.fileBytes >> 20),
                                     "--wall-seconds", number(limits_.wallSeconds)};
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    pid_t server = getpid();
    pid_t pid = fork();
    if (pid == 0)
        startWorker(ends[1], server, argv.data(), envp.data());
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return false;
    }
    worker = {pid, ends[0]};
    return true;
}

void WorkerVerifier::stop(Worker& worker)
{
    if (worker.pid <= 0)
        return;
    kill(worker.pid, SIGKILL);
    while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(worker.channel);
    worker = {};
}
