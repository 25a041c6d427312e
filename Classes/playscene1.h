// The tap game's play scene: the field between the bands, the race's time
// bar, and the current game, replaced by a new one on replay.
#pragma once

#include "playscene.h"

class BaseMode;

class CPlayScene1 : public CPlayScene {
public:
    const char* typeName() const override { return "CPlayScene1"; }
    static eng::Scene* Create(const GameInfo& game, CSceneCallBack* callback);

    /// Drops the current game and time bar; builds a new game for the chosen
    /// mode, with the review prompt over it when that is due.
    void createGame();
    BaseMode* GetMode() const { return Mode_; }

    /// The columns 0 to 3: the tiles of the row to tap now.
    std::optional<eng::Vec2> KeyPoint(int column) const override;

protected:
    int Score() const override;
    void Replay() override { createGame(); }

private:
    CPlayScene1(const GameInfo& game, CSceneCallBack* callback);

    BaseMode* Mode_ = nullptr;
};
