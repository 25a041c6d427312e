// The desktop's RANK box: a thread reads the boards with libcurl, and the
// game's thread (a scheduler update each frame) puts them in the box's place.
#include "boardtext.h"
#include "curlapi.h"
#include "json.h"
#include "messageoverlay.h"
#include "rankbox.h"

#include "eng/scenerunner.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

constexpr long kTimeoutSeconds = 10;
constexpr size_t kMaxAnswer = 256 * 1024; // a board of 10 and 5 rows is some 2 KB

} // namespace

struct RankBox::State : eng::Updatable {
    State(std::string serverUrl, std::string playerId, GameHostServices& services)
        : serverUrl(std::move(serverUrl)), playerId(std::move(playerId)), services(services)
    {}
    struct Request {
        uint64_t box; // the box that waits for the boards
        BoardNames boards;
        std::string localText;
    };
    struct Answer {
        uint64_t box;
        std::vector<MessageOverlay::Box> boxes;
    };
    void update(float) override;
    /// A box as headless mode shows it, and the window logs it.
    void log(const MessageOverlay::Box& box) const
    {
        services.log("message box " + jsonString(box.first) + ": " + jsonString(box.second));
    }
    void loop();
    std::vector<MessageOverlay::Box> read(const Request& request);

    const std::string serverUrl, playerId;
    GameHostServices& services;
    std::mutex mutex;
    std::condition_variable woken;
    std::optional<Request> asked;   // for the thread
    std::optional<Answer> answered; // for the game's thread
    bool stopping = false;
    std::thread thread; // last: it starts once the rest is ready
};

RankBox::RankBox(std::string serverUrl, std::string playerId, GameHostServices& services)
    : state_(std::make_unique<State>(std::move(serverUrl), std::move(playerId), services))
{
    state_->thread = std::thread([state = state_.get()] { state->loop(); });
    eng::SceneRunner::instance().getScheduler().scheduleUpdate(state_.get(), 0, false);
}

RankBox::~RankBox()
{
    eng::SceneRunner::instance().getScheduler().unscheduleUpdate(state_.get());
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
    }
    state_->woken.notify_one();
    state_->thread.join();
}

void RankBox::show(const BoardNames& boards, const std::string& localText)
{
    state_->log({kTitle, kFetching});
    MessageOverlay* overlay = state_->services.boxes();
    uint64_t box = overlay ? overlay->show(kTitle, kFetching) : 0;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->asked = State::Request{box, boards, localText};
    }
    state_->woken.notify_one();
}

// A newer request replaces one the thread has not begun.
void RankBox::State::loop()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        woken.wait(lock, [this] { return stopping || asked; });
        if (stopping)
            return;
        Request request = std::move(*asked);
        asked.reset();
        lock.unlock();
        std::vector<MessageOverlay::Box> boxes = read(request);
        lock.lock();
        answered = Answer{request.box, std::move(boxes)};
    }
}

// A box for each board, or one saying why they cannot be read; a host that
// stops waits for the board under way only.
std::vector<MessageOverlay::Box> RankBox::State::read(const Request& request)
{
    std::vector<MessageOverlay::Box> boxes;
    for (const auto& [board, name] : request.boards) {
        if (std::lock_guard<std::mutex> lock(mutex); stopping)
            return {};
        CurlAnswer answer = curlRequest(boardUrl(serverUrl, board, playerId), nullptr, kTimeoutSeconds, kMaxAnswer);
        std::optional<std::string> text = answer.status == 200 ? boardText(answer.body, playerId) : std::nullopt;
        if (!text) {
            std::string why = answer.status == 200 ? "the server's answer is not a board"
                              : answer.status      ? "the server answers " + std::to_string(answer.status)
                                                   : answer.error;
            return {{kTitle, unreachable(why, request.localText)}};
        }
        boxes.push_back({name, *text});
    }
    return boxes;
}

void RankBox::State::update(float)
{
    std::optional<Answer> answer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        answer.swap(answered);
    }
    if (!answer)
        return;
    for (const MessageOverlay::Box& box : answer->boxes)
        log(box);
    if (MessageOverlay* overlay = services.boxes())
        overlay->replace(answer->box, answer->boxes);
}
