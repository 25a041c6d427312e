// The splash's loading: its own sheet first, then every sheet of "res.txt".
#include "companyscene.h"

#include "asyncloadmgr.h"
#include "audio.h"
#include "cptfile.h"
#include "design.h"
#include "enviroment.h"
#include "framemgr.h"
#include "ini.h"
#include "progressbar.h"
#include "scenecallback.h"
#include "shapes.h"

#include "eng/actions.h"
#include "eng/sprite.h"

namespace {

// Shows a splash while the game's sheets load. The constructor puts up a white area and starts
// loading the splash's own sheet; when that arrives, the callback fades the picture in, starts the
// music, queues the sheets listed in the resource file and adds a progress bar. Once the fade
// ends, a timer polls the shared load counters every 0.3 seconds, and the scene reports its end
// when both agree. The picture therefore gets its full second of fading even if the loads finish
// sooner.
constexpr int kPollTimer = 0;
constexpr float kPollInterval = 0.3f;
constexpr float kFadeInTime = 1.0f;
const eng::Vec2 kBarPosition{400, 50};

} // namespace

eng::Scene* CCompanyScene::Create(CSceneCallBack* callback)
{
    return eng::autoreleased(new CCompanyScene(callback));
}

CCompanyScene::CCompanyScene(CSceneCallBack* callback) : Callback_(callback)
{
    eng::Scene::init();
    CRect* white = CRect::CreateInstance(static_cast<int>(design::kWidth), static_cast<int>(design::kHeight),
                                         {255, 255, 255, 255}, true);
    addChild(white);
    white->setPosition(design::kCentre);
    // The load outlives nothing: the scene stays alive until its sheet arrives.
    retain();
    CAsyncLoadMgr::Instance()->AddPlist(CptFileName("company.plist"), CptFileName("company.png"),
                                        [this](const std::string& plist, const std::string& image) {
                                            OnPlistAsyncCallback(plist, image);
                                            // Balances the retain above and comes last, because it
                                            // may drop the final reference and destroy the scene.
                                            release();
                                        });
}

CCompanyScene::~CCompanyScene()
{
    CFrameMgr::Instance()->RemoveSheet(CptFileName("company.plist"));
}

void CCompanyScene::OnPlistAsyncCallback(const std::string&, const std::string&)
{
    eng::Sprite* company = eng::Sprite::createWithSpriteFrameName("company.png");
    if (company) {
        addChild(company, 0);
        company->setPosition(design::kCentre);
        company->setOpacity(0);
        company->setScaleX(company->getScaleX() * CEnviroment::Instance()->GetScaleX());
        company->setScaleY(company->getScaleY() * CEnviroment::Instance()->GetScaleY());
        company->runAction(
            eng::Sequence::create({eng::FadeIn::create(kFadeInTime), eng::CallBack::create([this] { OnEnd(); })}));
    }
    CFrameMgr::Instance();
    CAudio::Instance()->StartMusic();
    if (!company) // no picture to wait for
        CTimerMgr::Instance()->addTimer(this, kPollTimer, kPollInterval);
    LoadGameSheets();
    // Made after LoadGameSheets, since the total is raised as each sheet is queued; the splash's
    // own sheet uses the uncounted overload and is not part of it.
    ProgressBar_ = CProgressBar::Create("company_bar", CAsyncLoadMgr::Instance()->GetTotalCount());
    if (ProgressBar_) {
        addChild(ProgressBar_);
        ProgressBar_->setPosition(kBarPosition);
    }
}

void CCompanyScene::LoadGameSheets()
{
    CIni res("res.txt");
    CSection* section = res.GetSection("resource");
    // With no section nothing is queued here, and if no other counted load is pending the first
    // poll ends the splash.
    if (!section)
        return;
    for (CRecord* record = section->First(); record; record = section->Next()) {
        const std::string name = record->ToString("name");
        if (name.empty())
            break; // an empty name ends the list
        std::string format = record->ToString("format");
        if (format.empty())
            format = "png";
        // A record with the name "ui" and no format asks for "ui.plist" and "ui.png", each passed
        // through CptFileName.
        CAsyncLoadMgr::Instance()->AddPlist(CptFileName(name + ".plist"), CptFileName(name + "." + format));
    }
}

void CCompanyScene::OnEnd()
{
    CTimerMgr::Instance()->addTimer(this, kPollTimer, kPollInterval);
}

void CCompanyScene::onTime(int)
{
    CAsyncLoadMgr* loads = CAsyncLoadMgr::Instance();
    if (ProgressBar_)
        ProgressBar_->SetVal(loads->GetCompleteCount());
    if (!loads->IsCompleted())
        return;
    // Stopped before the callback, so the end is reported once.
    CTimerMgr::Instance()->delTimer(this);
    if (Callback_)
        Callback_->OnSceneEnd(this, kSceneMainMenu, 0);
}
