// The page's sender: one fetch at a time on the page's one thread; a run that
// could not be sent is tried again on a timer.
#include "outsidetext.h"
#include "runsender.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>
#include <utility>

namespace {

constexpr unsigned kTimeoutMs = 30000;
const char* const kHeaders[] = {"Content-Type", "application/json", nullptr};

} // namespace

struct RunSender::State {
    State(std::string url, RunOutbox& outbox, Log log) : url(std::move(url)), outbox(outbox), log(std::move(log)) {}
    void next();
    void answered(emscripten_fetch_t* fetch);

    std::string url;
    RunOutbox& outbox;
    Log log;
    emscripten_fetch_t* fetch = nullptr; // the request under way
    std::string file, body;              // its run
    long timer = 0;                      // a retry waiting
    int retry = kFirstRetry;
};

RunSender::RunSender(std::string serverUrl, RunOutbox& outbox, Log log)
    : state_(std::make_unique<State>(runsUrl(serverUrl), outbox, std::move(log)))
{
    state_->next();
}

RunSender::~RunSender()
{
    if (state_->timer)
        emscripten_clear_timeout(state_->timer);
    if (state_->fetch)
        emscripten_fetch_close(std::exchange(state_->fetch, nullptr)); // its handler is not called then
}

void RunSender::wake()
{
    if (state_->timer)
        emscripten_clear_timeout(std::exchange(state_->timer, 0));
    state_->next();
}

// Posts the oldest waiting run, unless one is under way.
void RunSender::State::next()
{
    std::vector<std::string> waiting = outbox.waiting();
    if (fetch || waiting.empty())
        return;
    file = waiting.front();
    body = readWholeFile(file);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = kTimeoutMs;
    attr.requestHeaders = kHeaders;
    attr.requestData = body.data();
    attr.requestDataSize = body.size();
    attr.userData = this;
    attr.onsuccess =
        attr.onerror = [](emscripten_fetch_t* done) { static_cast<State*>(done->userData)->answered(done); };
    fetch = emscripten_fetch(&attr, url.c_str());
}

void RunSender::State::answered(emscripten_fetch_t* done)
{
    long status = done->status;
    std::string answer(done->data ? done->data : "", size_t(done->numBytes));
    fetch = nullptr;
    emscripten_fetch_close(done);
    if (tryAgain(status)) {
        log("leaderboard: the run waits for " + url + " (status " + std::to_string(status) + ")");
        timer = emscripten_set_timeout(
            [](void* self) {
                auto* state = static_cast<State*>(self);
                state->timer = 0;
                state->next();
            },
            retry * 1000.0, this);
        retry = std::min(retry * 2, kLastRetry);
        return;
    }
    log("leaderboard: " + std::to_string(status) + " " + answer);
    std::remove(file.c_str());
    retry = kFirstRetry;
    next();
}
