// A single worker shows queued message boxes with SDL (no parent window, so
// it need not be the window's thread).
#include "dialogs.h"

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

// Holds the queue and flags that the worker thread shares with show() and the destructor, all
// guarded by one mutex. show() adds a box and wakes the worker, which takes boxes in order.
// Stopping wins over boxes still queued, which are dropped.
struct AsyncDialogs::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<std::string, std::string>> queue;
    bool stopping = false;
    bool showing = false;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            auto [title, text] = std::move(queue.front());
            queue.pop_front();
            showing = true;
            // The call blocks until the box is closed, so show() and the destructor must be able
            // to take the lock meanwhile.
            lock.unlock();
            if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) != 0)
                SDL_Log("message box %s: %s (%s)", title.c_str(), text.c_str(), SDL_GetError());
            lock.lock();
            showing = false;
        }
    }
};

AsyncDialogs::AsyncDialogs() : state_(std::make_shared<State>()) {
    // The thread holds its own reference to the state, which keeps it alive after a detach.
    worker_ = std::thread([state = state_] { state->run(); });
}

AsyncDialogs::~AsyncDialogs() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->stopping = true;
    state_->queue.clear();
    // Read under the same lock that sets stopping, so a worker seen as idle cannot open another
    // box and join() returns soon.
    bool busy = state_->showing;
    lock.unlock();
    state_->wake.notify_all();
    if (busy) worker_.detach();
    else worker_.join();
}

void AsyncDialogs::show(const std::string& title, const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->queue.push_back({title, text});
    }
    state_->wake.notify_one();
}
