// Native message boxes that never hold up the game: a worker thread shows the
// queued boxes one after another while the frame loop runs on.
#pragma once

#include <memory>
#include <string>
#include <thread>

class AsyncDialogs {
public:
    AsyncDialogs();
    /// Waits for the worker unless a box is still open; then the worker is left
    /// to end with the process (it owns what it uses).
    ~AsyncDialogs();
    AsyncDialogs(const AsyncDialogs&) = delete;
    AsyncDialogs& operator=(const AsyncDialogs&) = delete;

    /// Queues a box and returns at once.
    void show(const std::string& title, const std::string& text);

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread worker_;
};
