// The options dialog of the main menu: check marks for music and sound
// effects that switch when touched, and an OK button; the options file is
// written when it closes.
#pragma once

#include "audio.h"
#include "cptfile.h"
#include "messagebox.h"
#include "options.h"

#include "eng/sprite.h"

template <class FUNC>
class COptionDialog : public CMessageBox<FUNC> {
public:
    const char* typeName() const override { return "COptionDialog"; }

    /// Built into `parent`; auto-released.
    static COptionDialog* CreateInstance(eng::Node* parent, FUNC callback)
    {
        return eng::autoreleased(new COptionDialog(parent, callback));
    }

    void OnOK(eng::MenuItem* sender) { this->OnButton1(sender); }
    /// Back closes as OK does.
    bool OnBack() override
    {
        OnOK(nullptr);
        return true;
    }
    /// A touch on a mark's full, unscaled picture switches it, shown or hidden.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override
    {
        const eng::Vec2 p = this->GetGlTouchPoint(touch);
        if (TouchIn(MusicMark_, p)) {
            ClickMusic();
            return true;
        }
        if (TouchIn(SoundMark_, p)) {
            ClickSoundFx();
            return true;
        }
        return CMessageBox<FUNC>::onTouchBegan(touch, event);
    }
    /// Clicks before the switch changes, so turning effects off still sounds.
    bool TouchIn(eng::Sprite* sprite, const eng::Vec2& p) { return CMessageBoxBase::ClickedOn(sprite, p); }
    void ClickMusic()
    {
        CAudio::Instance()->ToggleMusic();
        SetShown(MusicMark_, CGOptions::Instance()->GetMusic());
    }
    void ClickSoundFx()
    {
        CGOptions::Instance()->ToggleSoundFx();
        SetShown(SoundMark_, CGOptions::Instance()->GetSoundFx());
    }
    void OnHide() override { CGOptions::Instance()->Save(); }

private:
    COptionDialog(eng::Node* parent, FUNC callback)
        : CMessageBox<FUNC>(CptFileName("setting-.png").c_str(), parent, callback, nullptr, nullptr, nullptr, true)
    {
        this->AddMenuItem("OK", [this](eng::MenuItem* sender) { OnOK(sender); }, {360, -80});
        MusicMark_ = this->AddSprite("setting-frog", {539, 235});
        SoundMark_ = this->AddSprite("setting-frog", {539, 125});
        for (eng::Sprite* mark : {MusicMark_, SoundMark_})
            if (mark)
                mark->setScale(0.7f);
        SetShown(SoundMark_, CGOptions::Instance()->GetSoundFx());
        SetShown(MusicMark_, CGOptions::Instance()->GetMusic());
    }

    static void SetShown(eng::Sprite* mark, bool shown)
    {
        if (mark)
            mark->setVisible(shown);
    }

    eng::Sprite* SoundMark_ = nullptr; // children
    eng::Sprite* MusicMark_ = nullptr;
};
