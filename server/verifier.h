// Verification: a run's recording replayed by the game's own code, in a
// process bounded in CPU time, memory, frames and files.
#pragma once

#include "confinement.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

/// What a replay gave: the last score submitted for each board, or why it could not.
struct Verdict {
    std::map<std::string, int64_t> scores;
    std::string refusal;      // empty when the run replayed to its end
    bool serverFault = false; // the refusal is the server's (no worker could run), not the run's
};

class Verifier {
public:
    virtual ~Verifier() = default;
    virtual Verdict verify(const std::string& recording) = 0;
};

/// Replays each recording in a fresh folder under `scratchRoot`, removed
/// afterwards, at most `concurrency` at a time: each on one of as many
/// workers (`program`, pondaria-verify --serve, started when first needed),
/// in a child the worker forks and bounds by `limits`. A worker that dies or
/// stops answering is replaced, and the run replayed again by the new one.
class WorkerVerifier : public Verifier {
public:
    WorkerVerifier(std::string program, std::string resourcesDir, std::string scratchRoot, WorkerLimits limits,
                   int concurrency);
    ~WorkerVerifier() override;
    WorkerVerifier(const WorkerVerifier&) = delete;
    WorkerVerifier& operator=(const WorkerVerifier&) = delete;
    Verdict verify(const std::string& recording) override;

    /// The content digest runs must name: that of the server's resources.
    const std::string& content() const { return content_; }
    /// The kernel's Landlock version the replays are confined with; 0: only the bounds hold.
    int confinement() const { return landlock_; }

private:
    struct Worker {
        pid_t pid = -1;
        int channel = -1; // its standard input and output
    };

    bool start(Worker& worker);
    void stop(Worker& worker);
    /// The recording replayed in a folder of its own by the next free worker; nothing when the worker failed.
    std::optional<Verdict> replay(const std::string& recording);
    std::optional<Verdict> replayIn(Worker& worker, const std::string& folder);

    std::string program_, resourcesDir_, scratchRoot_, content_;
    int landlock_;
    WorkerLimits limits_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Worker> workers_;
    std::vector<Worker*> idle_;
};
