// The sorting game's rules as plain state, free of nodes and actions: the
// race's queue of five frogs and the arcade's scrolling column of six with its
// speed. The mode nodes step them and show what they hold; a test drives
// them alone.
#pragma once

#include "frog.h"

#include <array>
#include <functional>

/// What a press did: scored, lost the game, or nothing.
enum Play2Catch { kCaught = 0, kWrong = 1, kIgnored = 2 };

/// Makes the frog that enters at the top of a column.
using FrogDraw = std::function<CFrog::Face()>;

/// Frogs stand one row apart, the lowest (index 0) at the bottom.
constexpr float kFrogRow = 190;

/// Five frogs standing still; each right press moves the queue down one place.
class Play2RaceRules {
public:
    static constexpr int kFrogs = 5;
    using Column = std::array<CFrog::Face, kFrogs>;

    Play2RaceRules(const Column& column, FrogDraw draw) : Frogs_(column), Draw_(std::move(draw)) {}

    /// Judges a press against the lowest frog. Once lost, every press is
    /// ignored, so a game ends once and scores nothing after its losing press.
    Play2Catch Catch(CFrog::TYPE type);

    const Column& Frogs() const { return Frogs_; }
    /// True until the first right press.
    bool First() const { return First_; }
    bool Lost() const { return Lost_; }

private:
    Column Frogs_;
    FrogDraw Draw_;
    bool First_ = true;
    bool Lost_ = false;
};

/// Six frogs scrolling down one row per step, faster every five seconds of
/// steps. Caught frogs are hidden and always form a prefix of the column.
class Play2ArcadeRules {
public:
    static constexpr int kFrogs = 6;
    using Column = std::array<CFrog::Face, kFrogs>;

    /// What a step found: a missed frog (the game is lost), the very first
    /// step (the column starts), or a completed row (the column shifted down).
    enum Step { kMiss, kStart, kShift };
    struct Verdict {
        Play2Catch Result;
        int Index; // the frog judged; -1 when ignored
    };

    Play2ArcadeRules(const Column& column, FrogDraw draw) : Frogs_(column), Draw_(std::move(draw)) {}

    /// Judges a press against the lowest visible frog: a right one hides it,
    /// a wrong one ends the play; ignored after that or with none visible.
    Verdict Catch(CFrog::TYPE type);
    /// The end of a row step (or the start of the first) with the node at
    /// `nodeY`: a miss when the lowest frog is still visible; else the speed
    /// grows, and after the first step the column shifts one row down.
    Step Fall(float nodeY);

    /// Index of the lowest visible frog, or -1.
    int Lowest() const { return Hidden_ < kFrogs ? Hidden_ : -1; }
    bool Visible(int i) const { return i >= Hidden_; }
    const Column& Frogs() const { return Frogs_; }
    /// The node's y when the column first moved.
    float BaseY() const { return BaseY_; }
    /// The node's y that puts frog `i` on the catch line.
    float LineY(int i) const { return BaseY_ - kFrogRow * i; }
    /// Seconds the column takes for the next row.
    float Duration() const { return Duration_; }
    float Elapsed() const { return Elapsed_; }
    bool First() const { return First_; }
    bool Playing() const { return Playing_; }

private:
    Column Frogs_;
    FrogDraw Draw_;
    int Hidden_ = 0; // frogs 0 .. Hidden_ - 1 are caught
    float Duration_ = 1.0f;
    float Elapsed_ = 0.0f;
    bool First_ = true;
    bool Playing_ = true;
    float BaseY_ = 0.0f;
};
