// What the sorting game's two modes share: a column of frogs over its mode's
// rules, the first frog flashing until the first right press, and the
// judging of a basket press, shown by each mode in its own way.
#pragma once

#include "audio.h"
#include "design.h"
#include "frog.h"
#include "modenode.h"

#include <array>

/// What the play scene presses and reads, whatever the mode.
class CPlay2BaseMode : public CModeNode {
public:
    const char* typeName() const override { return "CPlay2BaseMode"; }

    virtual bool NeedTimeBar() const = 0;
    /// Judges a basket press and shows it; a right one reaches the scene as a score.
    virtual Verdict Catch(CFrog::TYPE type) = 0;
    /// The type of the lowest frog, for the basket to hint before any press.
    virtual CFrog::TYPE GetFirstCanCatchType() const = 0;

protected:
    using CModeNode::CModeNode;
};

/// A mode over the rules `R` (Play2RaceRules, Play2ArcadeRules).
template <class R>
class CPlay2Mode : public CPlay2BaseMode {
public:
    Verdict Catch(CFrog::TYPE type) override
    {
        if (!Aimed())
            return Verdict::Ignored;
        const int judged = Rules_.Lowest();
        const bool first = Rules_.First();
        const Verdict verdict = Rules_.Judge(type);
        if (verdict == Verdict::Right) {
            if (first)
                Frogs_[0]->EndRepeatFlash();
            ShowCaught(judged, first);
            Scored();
        } else if (verdict == Verdict::Wrong) {
            CAudio::Instance()->Fail(); // after the basket's click
            ShowWrong(judged);
        }
        return verdict;
    }
    CFrog::TYPE GetFirstCanCatchType() const override { return Rules_.Frogs()[0].Type; }

    R& Rules() override { return Rules_; }
    const R& Rules() const override { return Rules_; }

protected:
    /// Makes the column's random frogs, top first (so the top one takes the
    /// first draws), one row apart on the centre line; the first one flashes.
    explicit CPlay2Mode(Reports reports) : CPlay2BaseMode(std::move(reports)), Rules_(MakeColumn(), CFrog::Draw)
    {
        Frogs_[0]->BegRepeatFlash();
        StartStepping();
    }

    /// The press could have been aimed at the frog it would be judged against.
    virtual bool Aimed() const { return true; }
    /// Frog `judged` was caught; `first` for the first catch of the game.
    virtual void ShowCaught(int judged, bool first) = 0;
    /// A wrong press on frog `judged`: the mode ends the game.
    virtual void ShowWrong(int judged) = 0;

    std::array<CFrog*, R::kFrogs> Frogs_{}; // children; made before the rules read them
    R Rules_;

private:
    typename R::Column MakeColumn()
    {
        typename R::Column faces{};
        for (size_t i = R::kFrogs; i-- > 0;) {
            Frogs_[i] = CFrog::Create();
            addChild(Frogs_[i]);
            Frogs_[i]->setPosition(design::kWidth / 2, design::kRow * static_cast<float>(i));
            faces[i] = Frogs_[i]->GetFace();
        }
        return faces;
    }
};
