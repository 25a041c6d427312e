// Verification: a run's recording replayed by the game's own code, in a
// worker process bounded in CPU time, memory, frames and files.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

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

struct WorkerLimits {
    int cpuSeconds = 10;                    // a 30 s race takes a small part of one
    int64_t memoryBytes = int64_t(512) << 20; // address space, the game's libraries included
    int64_t maxFrames = 60 * 60 * 60;       // an hour of play
    int64_t fileBytes = int64_t(16) << 20;  // the largest file the worker may write
    int wallSeconds = 30;                   // also when it waits on something rather than compute
};

/// Runs `program` (pondaria-verify) once for each recording, at most
/// `concurrency` at a time, each in a fresh folder under `scratchRoot`,
/// removed afterwards.
class WorkerVerifier : public Verifier {
public:
    WorkerVerifier(std::string program, std::string resourcesDir, std::string scratchRoot, WorkerLimits limits,
                   int concurrency);
    Verdict verify(const std::string& recording) override;

    /// The content digest runs must name: that of the server's resources.
    const std::string& content() const { return content_; }
    /// The kernel's Landlock version the replays are confined with; 0: only the bounds hold.
    int confinement() const { return landlock_; }

private:
    Verdict run(const std::string& folder);

    std::string program_, resourcesDir_, scratchRoot_, content_;
    int landlock_;
    WorkerLimits limits_;
    std::mutex mutex_;
    std::condition_variable freed_;
    int free_;
};
