// The desktop's sender: a thread that posts with libcurl.
#include "curlapi.h"
#include "outsidetext.h"
#include "runsender.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

constexpr long kTimeoutSeconds = 30;
constexpr size_t kMaxAnswer = 64 * 1024;

} // namespace

struct RunSender::State {
    State(std::string url, RunOutbox& outbox, Log log) : url(std::move(url)), outbox(outbox), log(std::move(log)) {}
    enum class Outcome { Answered, TryLater };
    void loop();
    Outcome send(const std::string& file);

    std::string url;
    RunOutbox& outbox;
    Log log;
    std::mutex mutex;
    std::condition_variable woken;
    bool stopping = false, pending = true;
    std::thread thread; // last: it starts once the rest is ready
};

RunSender::RunSender(std::string serverUrl, RunOutbox& outbox, Log log)
    : state_(std::make_unique<State>(runsUrl(serverUrl), outbox, std::move(log)))
{
    state_->thread = std::thread([state = state_.get()] { state->loop(); });
}

RunSender::~RunSender()
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
    }
    state_->woken.notify_one();
    state_->thread.join();
}

void RunSender::wake()
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->pending = true;
    }
    state_->woken.notify_one();
}

void RunSender::State::loop()
{
    std::chrono::seconds retry(kFirstRetry);
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        pending = false;
        lock.unlock();
        bool allSent = true;
        for (const std::string& file : outbox.waiting())
            if (send(file) == Outcome::TryLater) {
                allSent = false;
                break;
            }
        lock.lock();
        if (allSent) {
            retry = std::chrono::seconds(kFirstRetry);
            woken.wait(lock, [&] { return stopping || pending; });
        } else {
            woken.wait_for(lock, retry, [&] { return stopping || pending; });
            retry = std::min(retry * 2, std::chrono::seconds(kLastRetry));
        }
    }
}

RunSender::State::Outcome RunSender::State::send(const std::string& file)
{
    std::string body = readWholeFile(file);
    CurlAnswer answer = curlRequest(url, &body, kTimeoutSeconds, kMaxAnswer);
    if (tryAgain(answer.status)) {
        log("leaderboard: the run waits for " + url + " (" +
            (answer.status ? "status " + std::to_string(answer.status) : answer.error) + ")");
        return Outcome::TryLater;
    }
    log("leaderboard: " + std::to_string(answer.status) + " " + answer.body);
    std::remove(file.c_str());
    return Outcome::Answered;
}
