// Message boxes in a window, drawn by the host over the game's scene. Boxes
// come one at a time, in the order they were asked for, and a click, Enter
// or the back key closes the one in front. Nothing waits for them: the frames
// run on, and the boxes end with the program (no thread, no other process).
#pragma once

#include "eng/output.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Node;
}

class MessageOverlay {
public:
    /// From now on the scene runner draws the boxes above every scene.
    MessageOverlay();
    ~MessageOverlay();
    MessageOverlay(const MessageOverlay&) = delete;
    MessageOverlay& operator=(const MessageOverlay&) = delete;

    using Box = std::pair<std::string, std::string>; // title, text

    /// Queues a box, shown at once when no other is; its number names it for replace().
    uint64_t show(const std::string& title, const std::string& text);
    /// The box numbered `number`, while it is not closed, gives its place to
    /// `boxes` (in front they show at once); once closed, nothing changes.
    void replace(uint64_t number, const std::vector<Box>& boxes);
    /// Boxes not yet closed, the one shown included.
    size_t count() const { return boxes_.size(); }

    /// `game`'s touches and keys with the boxes in front: a touch or key that
    /// begins while a box shows is the box's until it ends, and its end
    /// closes the box when it is a click, Enter or the back key. Whatever
    /// began before a box appeared still reaches the game, so the game never
    /// sees a press without its release.
    eng::InputHandlers inFront(eng::InputHandlers game);

private:
    enum class Stroke { Begins, Goes, Ends };
    bool takes(const std::string& source, Stroke stroke, bool closes);
    void build();

    struct Queued {
        uint64_t number;
        Box box;
    };
    std::deque<Queued> boxes_;
    uint64_t shown_ = 0;         // boxes ever queued
    std::set<std::string> held_; // input that began over a box
    eng::Node* root_;            // retained; no children while no box shows
};

/// `text` broken at spaces into lines of at most `columns` characters
/// (longer words are cut); no more than `maxLines` lines, the last one then
/// ending in an ellipsis.
std::string wrapText(const std::string& text, size_t columns, size_t maxLines);
