// POST /v1/runs with libcurl; retries wait longer each time, up to some minutes.
#include "runsender.h"

#include "curlapi.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

constexpr long kTimeoutSeconds = 30;
constexpr size_t kMaxAnswer = 64 * 1024;
constexpr std::chrono::seconds kFirstRetry{5}, kLastRetry{300};

size_t keepAnswer(char* data, size_t size, size_t count, void* answer)
{
    auto* text = static_cast<std::string*>(answer);
    text->append(data, std::min(size * count, kMaxAnswer - std::min(kMaxAnswer, text->size())));
    return size * count;
}

// Statuses worth another try: the server busy, down or rate limiting.
bool tryAgain(long status)
{
    return status == 0 || status == 408 || status == 429 || status >= 500;
}

} // namespace

RunSender::RunSender(std::string serverUrl, RunOutbox& outbox, Log log)
    : url_(std::move(serverUrl)), outbox_(outbox), log_(std::move(log)), thread_([this] { loop(); })
{}

RunSender::~RunSender()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    woken_.notify_one();
    thread_.join();
}

void RunSender::wake()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = true;
    }
    woken_.notify_one();
}

void RunSender::loop()
{
    auto retry = kFirstRetry;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        pending_ = false;
        lock.unlock();
        bool allSent = true;
        for (const std::string& file : outbox_.waiting())
            if (send(file) == Outcome::TryLater) {
                allSent = false;
                break;
            }
        lock.lock();
        if (allSent) {
            retry = kFirstRetry;
            woken_.wait(lock, [&] { return stopping_ || pending_; });
        } else {
            woken_.wait_for(lock, retry, [&] { return stopping_ || pending_; });
            retry = std::min(retry * 2, kLastRetry);
        }
    }
}

RunSender::Outcome RunSender::send(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string body(std::istreambuf_iterator<char>(in), {});
    const Curl* api = curl();
    if (!api || !api->posts()) {
        log_("leaderboard: libcurl unavailable; runs wait in the outbox");
        return Outcome::TryLater;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(api->easyInit(), api->easyCleanup);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        api->slistAppend(nullptr, "Content-Type: application/json"), api->slistFreeAll);
    if (!handle || !headers)
        return Outcome::TryLater;
    CURL* h = handle.get();
    const auto setopt = api->easySetopt;
    std::string url = url_ + (url_.empty() || url_.back() != '/' ? "/" : "") + "v1/runs", answer;
    setopt(h, CURLOPT_URL, url.c_str());
    if (setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK) {
        log_("leaderboard: this libcurl cannot limit requests to http and https");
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
        log_("leaderboard: the run waits for " + url_ + " (" +
             (rc == CURLE_OK ? "status " + std::to_string(status) : std::string(api->easyStrerror(rc))) + ")");
        return Outcome::TryLater;
    }
    log_("leaderboard: " + std::to_string(status) + " " + answer);
    std::remove(file.c_str());
    return Outcome::Answered;
}
