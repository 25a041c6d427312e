// What the sorting game's two modes share: a node holding a column of frogs
// that steps its mode's rules once a frame, judges basket presses and
// reports to the play scene through two function objects, to end the game
// and to add to the score.
#pragma once

#include "design.h"
#include "frog.h"

#include "eng/node.h"

#include <array>
#include <functional>

class CPlay2BaseMode : public eng::Node {
public:
    using EndFunc = std::function<void()>;
    using AddFunc = std::function<void(int)>;

    const char* typeName() const override { return "CPlay2BaseMode"; }

    void EndGame();
    void AddScore(int points);

    virtual bool NeedTimeBar() const = 0;
    /// 0 caught, 1 wrong (the game is being lost), 2 ignored (see Play2Catch).
    virtual int Catch(CFrog::TYPE type) = 0;
    /// The type of the lowest frog, for the basket to hint before any press.
    virtual CFrog::TYPE GetFirstCanCatchType() const = 0;
    /// The rules' score.
    virtual int Score() const = 0;
    /// What the time bar shows: the race clock's ticks left.
    virtual int TicksLeft() const { return 0; }

protected:
    CPlay2BaseMode(const EndFunc& endGame, const AddFunc& addScore) : EndGame_(endGame), AddScore_(addScore) {}

    /// Makes the column's random frogs, top first (so the top one takes the
    /// first draws), one row apart on the centre line; returns their faces.
    template <size_t N>
    std::array<CFrog::Face, N> MakeColumn(std::array<CFrog*, N>& frogs)
    {
        std::array<CFrog::Face, N> faces{};
        for (size_t i = N; i-- > 0;) {
            frogs[i] = CFrog::Create();
            addChild(frogs[i]);
            frogs[i]->setPosition(design::kWidth / 2, design::kRow * static_cast<float>(i));
            faces[i] = frogs[i]->GetFace();
        }
        return faces;
    }
    /// EndGame as an action's call-back; the mode lives until it returns.
    std::function<void()> EndGameCall();

private:
    EndFunc EndGame_;
    AddFunc AddScore_;
};
