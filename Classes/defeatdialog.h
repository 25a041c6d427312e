// The game-over dialog of both games: it books the finished game (best score,
// leaderboard, analytics) as it opens, shows the result and offers replay
// (answer 1) or share (answer 2).
#pragma once

#include "cptfile.h"
#include "gameinfo.h"
#include "messagebox.h"

#include "eng/sprite.h"
#include "eng/ttflabel.h"

#include <string>

/// Reports a score to a leaderboard through the host, by the leaderboard's
/// identifier from "la.txt".
void SubmitScore(int leaderboardIndex, int score);

namespace Defeat {

/// What the dialog shows for a finished game.
struct Outcome {
    int Highest = 0;
    const char* Praise = nullptr; // "great", "cool" or none
    std::string Text;
};

/// Books `score` for the game and the mode being played: a score above 0 is
/// submitted and, when it beats the best, stored and saved at once; then the
/// "Play" event goes out.
Outcome Record(const GameInfo& game, int score);
/// The scale that keeps a label `width` wide, centred at `centreX`, inside a
/// picture `pictureWidth` wide with a margin; never above 1.
float FitScale(float width, float centreX, float pictureWidth);

} // namespace Defeat

template <class FUNC>
class CDefeatDialog : public CMessageBox<FUNC> {
    using Box = CMessageBox<FUNC>;

public:
    const char* typeName() const override { return "CDefeatDialog"; }

    static CDefeatDialog* Create(eng::Node* parent, FUNC func, const GameInfo& game, int score)
    {
        return eng::autoreleased(new CDefeatDialog(parent, func, game, score));
    }

    /// The way out is the play scene's own back, to the mode chooser.
    bool OnBack() override { return false; }

    /// Centred text of "font.ttf", placed like the box's other children.
    eng::Node* AddLabel(const char* text, const eng::Vec2& p, int fontSize)
    {
        eng::TtfLabel* label = eng::TtfLabel::create(text, "font.ttf", fontSize, eng::TextAlignment::Center);
        this->AddChild(label, p, 0);
        return label;
    }

protected:
    CDefeatDialog(eng::Node* parent, FUNC func, const GameInfo& game, int score)
        : Box(CptFileName("dialog.png").c_str(), parent, func, "replay", "Shar", nullptr, true)
    {
        Place(0, {540, -120});
        Place(1, {180, -120});
        const Defeat::Outcome outcome = Defeat::Record(game, score);
        if (outcome.Praise)
            this->AddSprite(outcome.Praise, {500, 518});
        const eng::Vec2 textAt{365, 225};
        eng::Node* text = AddLabel(outcome.Text.c_str(), textAt, 56);
        // At full size the text is wider than the picture.
        if (eng::Sprite* picture = this->GetBackground())
            text->setScale(Defeat::FitScale(text->getContentSize().width, textAt.x, picture->getContentSize().width));
    }
    ~CDefeatDialog() override = default;

private:
    void Place(int index, const eng::Vec2& p)
    {
        if (CMenuItemFrame* item = this->GetMenuItem(index))
            item->setPosition(this->Convert(p));
    }
};
