// Sends the runs an outbox keeps to the world leaderboard server, on a thread
// of its own: those that waited from earlier starts first, then each new one.
// A run the server answered (accepted or refused) leaves the outbox; one that
// could not be sent (offline, the server down or busy) waits and is tried
// again later, under the same run id, so the server counts it once.
#pragma once

#include "runoutbox.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class RunSender {
public:
    using Log = std::function<void(const std::string&)>; // called on the sender's thread

    RunSender(std::string serverUrl, RunOutbox& outbox, Log log);
    /// Stops; a request under way ends within its timeout.
    ~RunSender();
    RunSender(const RunSender&) = delete;
    RunSender& operator=(const RunSender&) = delete;

    /// A run was added to the outbox: send it now.
    void wake();

private:
    enum class Outcome { Answered, TryLater };
    void loop();
    Outcome send(const std::string& file);

    std::string url_;
    RunOutbox& outbox_;
    Log log_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool stopping_ = false, pending_ = true;
    std::thread thread_;
};
