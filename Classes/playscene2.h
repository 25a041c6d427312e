// The sorting game's play scene: the column of frogs between the bands, two
// baskets with a hint before the first press, and the race's time bar.
#pragma once

#include "frog.h"
#include "playscene.h"

class CPlay2BaseMode;

class CPlayScene2 : public CPlayScene {
public:
    const char* typeName() const override { return "CPlayScene2"; }
    /// Auto-released, as the scene manager builds scenes.
    static eng::Scene* Create(const GameInfo& game, CSceneCallBack* callback);

    void OnColor(eng::MenuItem* sender);
    void OnGray(eng::MenuItem* sender);
    /// Ends the hint and hands the press to the mode.
    void Catch(CFrog::TYPE type);
    /// The two baskets, by the type of frog they take (CFrog::TYPE).
    std::optional<eng::Vec2> KeyPoint(int type) const override;
    CMenuItemFrame* GetColorBasket() const { return ColorBasket_; }
    CMenuItemFrame* GetGrayBasket() const { return GrayBasket_; }

protected:
    int Score() const override;
    /// A fresh play scene.
    void Replay() override;

private:
    CPlayScene2(const GameInfo& game, CSceneCallBack* callback);
    void AddMode();
    void AddBaskets();

    CPlay2BaseMode* Mode_ = nullptr;
    CMenuItemFrame* Hint_ = nullptr;
    CMenuItemFrame* ColorBasket_ = nullptr;
    CMenuItemFrame* GrayBasket_ = nullptr;
};
