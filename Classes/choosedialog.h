// The mode chooser over the mode scene: race or arcade, marked when touched
// (race to begin with), confirmed with GO.
#pragma once

#include "cptfile.h"
#include "gdata.h"
#include "messagebox.h"

#include "eng/sprite.h"

template <class FUNC>
class CChooseDialog : public CMessageBox<FUNC> {
public:
    const char* typeName() const override { return "CChooseDialog"; }

    /// Built into `parent`; auto-released. Selects race.
    static CChooseDialog* CreateInstance(eng::Node* parent, FUNC callback)
    {
        return eng::autoreleased(new CChooseDialog(parent, callback));
    }

    /// The answer of a dialog closed by the back key: no game is started.
    static constexpr int kClosed = 0;

    /// Closes after the fade; the handler then starts the game.
    void OnGo(eng::MenuItem* sender) { this->OnButton1(sender); }
    bool OnBack() override
    {
        this->Press(kClosed);
        return true;
    }
    /// A touch on a mode's picture selects it.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override
    {
        const eng::Vec2 p = this->GetGlTouchPoint(touch);
        if (TouchIn(Race_, p)) {
            Select(kRaceAt, CGData::kModeRace);
            return true;
        }
        if (TouchIn(Arcade_, p)) {
            Select(kArcadeAt, CGData::kModeArcade);
            return true;
        }
        return CMessageBox<FUNC>::onTouchBegan(touch, event);
    }
    bool TouchIn(eng::Sprite* sprite, const eng::Vec2& p) { return CMessageBoxBase::ClickedOn(sprite, p); }

private:
    static constexpr eng::Vec2 kRaceAt{225, 197};
    static constexpr eng::Vec2 kArcadeAt{506, 197};

    CChooseDialog(eng::Node* parent, FUNC callback)
        : CMessageBox<FUNC>(CptFileName("dialog.png").c_str(), parent, callback, nullptr, nullptr, nullptr, true)
    {
        this->AddMenuItem("GO", [this](eng::MenuItem* sender) { OnGo(sender); }, {360, -80});
        Heading_ = this->AddSprite("choose", {500, 518});
        Race_ = this->AddSprite("race", kRaceAt);
        Arcade_ = this->AddSprite("arcade", kArcadeAt);
        // Added after both, so it shows over either.
        Option_ = this->AddSprite("option", kRaceAt);
        CGData::Instance()->SetMode(CGData::kModeRace);
    }

    void Select(const eng::Vec2& at, int mode)
    {
        if (Option_)
            Option_->setPosition(this->Convert(at));
        CGData::Instance()->SetMode(mode);
    }

    eng::Sprite* Option_ = nullptr; // children
    eng::Sprite* Race_ = nullptr;
    eng::Sprite* Arcade_ = nullptr;
    eng::Sprite* Heading_ = nullptr;
};
