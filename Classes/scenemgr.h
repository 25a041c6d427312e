// The flow from scene to scene: every full-screen scene reports how it ended
// and the scene manager puts the next one on stage. It also keeps the play
// time of the save data and decides at start whether this is the first play.
#pragma once

#include "gdata.h"
#include "scenecallback.h"

#include <ctime>
#include <functional>

class CSceneMgr : public CSceneCallBack, public CGDataCallBack {
public:
    /// Made on first use and never destroyed.
    static CSceneMgr* Instance();

    /// Shows the start scene.
    void Run();
    /// Counts the play time, then acts on `code`; codes without an action leave
    /// the current scene on stage.
    void OnSceneEnd(eng::Scene* scene, int code, int param) override;
    void OnEnterBackGroundChanged(bool background) override;
    ~CSceneMgr() override;

    /// Each sends its analytics page, hides the banner, then replaces the scene.
    void ShowStart();
    void ShowCompany();
    void ShowMainMenu();
    void ShowMode();
    /// The play scene of the chosen game (the games table).
    void ShowPlay();
    /// Analytics pages only.
    void ShowLevels();
    void ShowPackage();

    void RunScene(eng::Scene* scene);
    void PushScene(eng::Scene* scene);
    void PopScene();
    eng::Scene* GetCurScene() const;

    /// Adds the whole seconds since the mark to the save data's play time
    /// (without saving); a clock that did not pass the mark counts nothing.
    void SetPlayTime();

    /// Pauses the runner, counts the play time and saves.
    void Pause();
    /// Resumes the runner when the run flag is set; play time counts from now.
    void Resume();
    void SetRunFlag(bool run) { RunFlag_ = run; }

    CSceneMgr(const CSceneMgr&) = delete;
    CSceneMgr& operator=(const CSceneMgr&) = delete;

private:
    using SceneFactory = std::function<eng::Scene*(CSceneCallBack*)>;

    CSceneMgr();
    void ChangeScene(const char* page, const SceneFactory& create);

    time_t PlayTimeMark_;
    bool RunFlag_ = true;
};
