// The tap game's play scene: the field between the bands, the race's time
// bar, and the current game, replaced by a new one on replay.
#pragma once

#include "playscene.h"

class BaseMode;

class CPlayScene1 : public CPlayScene {
public:
    const char* typeName() const override { return "CPlayScene1"; }
    static eng::Scene* Create(CSceneCallBack* callback);

    /// Drops the current game and time bar; builds a new game for the chosen
    /// mode, with the review prompt over it when that is due.
    void createGame();
    BaseMode* GetMode() const { return Mode_; }

    /// The columns: the tiles of the row to tap now.
    std::optional<eng::Vec2> KeyPoint(KeyTarget target) const override;

protected:
    int Score() const override;
    void Replay() override { createGame(); }

private:
    explicit CPlayScene1(CSceneCallBack* callback);

    BaseMode* Mode_ = nullptr;
};
