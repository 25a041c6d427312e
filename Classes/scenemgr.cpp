// The scene manager.
#include "scenemgr.h"

#include "companyscene.h"
#include "enviroment.h"
#include "gameclock.h"
#include "games.h"
#include "gstoragedata.h"
#include "hostbridge.h"
#include "mainscene.h"
#include "modescene.h"
#include "startscene.h"

#include "eng/fileutils.h"
#include "eng/scenerunner.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

CSceneMgr* CSceneMgr::Instance()
{
    static CSceneMgr* mgr = new CSceneMgr;
    return mgr;
}

CSceneMgr::CSceneMgr()
{
    eng::FileUtils::instance().setPopupNotify(false);
    PlayTimeMark_ = GameClock::Now();
    srand48(static_cast<long>(PlayTimeMark_));
    const std::string dir = CEnviroment::Instance()->GetSelfStorageDir();
    CGStorageData::Instance().SetFileName((dir + "save.dat").c_str());
    CGData::Instance()->SetFirstPlay(!CGStorageData::Instance().Load());
    // Usually there already; a failure leaves the later writes to fail silently.
    std::error_code ignored;
    std::filesystem::create_directory(dir, ignored);
    std::filesystem::create_directory(dir + "More", ignored);
    CGData::Instance()->Join(this);
}

CSceneMgr::~CSceneMgr()
{
    CGData::Instance()->Leave(this);
}

void CSceneMgr::Run()
{
    ShowStart();
}

void CSceneMgr::OnSceneEnd(eng::Scene*, int code, int)
{
    SetPlayTime();
    switch (code) {
    case kSceneCompany: ShowCompany(); break;
    case kSceneStart: ShowStart(); break;
    case kSceneMainMenu: ShowMainMenu(); break;
    case kScenePlay: ShowPlay(); break;
    case kSceneLevels: ShowLevels(); break;
    case kSceneMode: ShowMode(); break;
    case kScenePackage: ShowPackage(); break;
    case kScenePop: PopScene(); break;
    default: break;
    }
}

void CSceneMgr::OnEnterBackGroundChanged(bool background)
{
    if (background) {
        // A phone may end an app in the background: its play time must be on disk by then.
        SetPlayTime();
        CGStorageData::Instance().Save();
    } else
        PlayTimeMark_ = GameClock::Now();
}

void CSceneMgr::ShowStart()
{
    ChangeScene("start", CStartScene::Create);
}
void CSceneMgr::ShowCompany()
{
    ChangeScene("company", CCompanyScene::Create);
}
void CSceneMgr::ShowMainMenu()
{
    ChangeScene("main", CMainScene::Create);
}
void CSceneMgr::ShowMode()
{
    ChangeScene("mode", CModeScene::Create);
}

void CSceneMgr::ShowPlay()
{
    const GameInfo& game = GameOf(CGData::Instance()->GetPlayMode());
    ChangeScene("play", [&game](CSceneCallBack* callback) { return game.CreateScene(game, callback); });
}

void CSceneMgr::ShowLevels()
{
    SendToHost(Request::AnalyticsPage{"level"});
}
void CSceneMgr::ShowPackage()
{
    SendToHost(Request::AnalyticsPage{"package"});
}

void CSceneMgr::ChangeScene(const char* page, const SceneFactory& create)
{
    SendToHost(Request::AnalyticsPage{page});
    SendToHost(Request::HideAd{});
    // Made auto-released: once the frame ends the runner alone keeps it alive.
    eng::Scene* scene = create(this);
    if (scene) // a scene that failed to build leaves the current one on stage
        RunScene(scene);
}

void CSceneMgr::RunScene(eng::Scene* scene)
{
    // The runner's replace also runs the first scene on an empty stage, and
    // does so even before a scene asked for in this frame is on stage.
    eng::SceneRunner::instance().replaceScene(scene);
}

void CSceneMgr::PushScene(eng::Scene* scene)
{
    eng::SceneRunner::instance().pushScene(scene);
}

void CSceneMgr::PopScene()
{
    eng::SceneRunner::instance().popScene();
}

eng::Scene* CSceneMgr::GetCurScene() const
{
    return eng::SceneRunner::instance().getRunningScene();
}

void CSceneMgr::SetPlayTime()
{
    const time_t now = GameClock::Now();
    if (now <= PlayTimeMark_)
        return;
    CGStorageData::Instance().AddPlayTime(static_cast<int64_t>(now - PlayTimeMark_));
    PlayTimeMark_ = now;
}

void CSceneMgr::Pause()
{
    eng::SceneRunner::instance().pause();
    SetPlayTime();
    CGStorageData::Instance().Save();
}

void CSceneMgr::Resume()
{
    if (RunFlag_)
        eng::SceneRunner::instance().resume();
    PlayTimeMark_ = GameClock::Now();
}
