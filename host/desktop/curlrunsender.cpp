// The desktop's sender: a thread that posts with libcurl.
#include "curlapi.h"
#include "runsender.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

constexpr long kTimeoutSeconds = 30;
constexpr size_t kMaxAnswer = 64 * 1024;

size_t keepAnswer(char* data, size_t size, size_t count, void* answer)
{
    auto* text = static_cast<std::string*>(answer);
    text->append(data, std::min(size * count, kMaxAnswer - std::min(kMaxAnswer, text->size())));
    return size * count;
}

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
    std::ifstream in(file, std::ios::binary);
    std::string body(std::istreambuf_iterator<char>(in), {});
    const Curl* api = curl();
    if (!api || !api->posts()) {
        log("leaderboard: libcurl unavailable; runs wait in the outbox");
        return Outcome::TryLater;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(api->easyInit(), api->easyCleanup);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        api->slistAppend(nullptr, "Content-Type: application/json"), api->slistFreeAll);
    if (!handle || !headers)
        return Outcome::TryLater;
    CURL* h = handle.get();
    const auto setopt = api->easySetopt;
    std::string answer;
    setopt(h, CURLOPT_URL, url.c_str());
    if (setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK) {
        log("leaderboard: this libcurl cannot limit requests to http and https");
        return Outcome::TryLater;
    }
    setopt(h, CURLOPT_HTTPHEADER, headers.get());
    setopt(h, CURLOPT_POSTFIELDS, body.c_str());
    setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    setopt(h, CURLOPT_NOSIGNAL, 1L);
    setopt(h, CURLOPT_TIMEOUT, kTimeoutSeconds);
    setopt(h, CURLOPT_CONNECTTIMEOUT, 10L);
    setopt(h, CURLOPT_WRITEFUNCTION, keepAnswer);
    setopt(h, CURLOPT_WRITEDATA, &answer);
    long status = 0;
    CURLcode rc = api->easyPerform(h);
    if (rc == CURLE_OK)
        api->easyGetinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (tryAgain(status)) {
        log("leaderboard: the run waits for " + url + " (" +
            (rc == CURLE_OK ? "status " + std::to_string(status) : std::string(api->easyStrerror(rc))) + ")");
        return Outcome::TryLater;
    }
    log("leaderboard: " + std::to_string(status) + " " + answer);
    std::remove(file.c_str());
    return Outcome::Answered;
}
