// The start scene's panel, featured card, icon strip, touches and the
// featured-content request.
#include "startscene.h"

#include "audio.h"
#include "cptfile.h"
#include "downloadmgr.h"
#include "enviroment.h"
#include "filepackage.h"
#include "framemgr.h"
#include "hostbridge.h"
#include "imagepackage.h"
#include "ini.h"
#include "pagelabel.h"
#include "scenecallback.h"

#include "eng/fileutils.h"
#include "eng/menu.h"
#include "eng/sprite.h"
#include "eng/spriteframecache.h"
#include "eng/texture.h"
#include "eng/ttflabel.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Builds the start scene and keeps its two displays of promoted games moving. The constructor
// prepares the strip, loads a package from storage or else the shipped one, then asks for newer
// content and starts the timer. LoadGames fills both FeaturedList_, which the card steps through,
// and IconLabels_, which the strip shows. Page changes by timer, swipe or snap-back go through
// ShowPage, which places the strip and updates the page label. The touch handlers share
// TouchRecord_ and DragStartX_, and sort a gesture that began on the strip into a tap, which opens
// a store page, or a swipe.
constexpr int kPageTimer = 1;
constexpr float kPageInterval = 10.0f;
constexpr int kIconsPerPage = 5;
constexpr int kIconSpacing = 136;
constexpr float kStripX = 120;
constexpr float kStripY = 185;
// 136 * 5 = 680, the same as the window's width from 60 to 740, so one page's move replaces all
// the icons in view.
constexpr float kPageWidth = kIconSpacing * kIconsPerPage;
/// The strip shows through this window of the background; the rest is masked.
constexpr float kWindowLeft = 60, kWindowRight = 740, kWindowBottom = 60, kWindowTop = 260;
/// A touch that strays this far is a swipe, not a tap.
constexpr float kSwipeDistance = 20;
/// The featured card's info hangs below this point, between the icon's frame
/// (it ends 164 from the card's left) and the card's inner edge (708).
const eng::Vec2 kInfoAt{420, 245};
// Both edges keep a margin of 12: 164 + 12 and 708 - 12.
constexpr float kInfoLeft = 176, kInfoRight = 696;
/// "StartGame" numbers the featured card 0 and the strip's icons from 1.
constexpr int kFeaturedNumber = 0;

// Lives outside the scene, so a start scene created again in the same run does not repeat the
// request.
bool DownloadPending = true; // the featured content is asked for once a run

// Multiplies the scale the node already has, so a second call on the same node would compound;
// FitInfo sets the scale back to 1 first for that reason.
void ScaleToDevice(eng::Node* node)
{
    node->setScaleX(node->getScaleX() * CEnviroment::Instance()->GetScaleX());
    node->setScaleY(node->getScaleY() * CEnviroment::Instance()->GetScaleY());
}

eng::TtfLabel* Text(const std::string& text, int size)
{
    return eng::TtfLabel::create(text, "font.ttf", size, eng::TextAlignment::Center);
}

void OpenStore(int number, const std::string& appid)
{
    SendToHost(Request::OpenStore{appid});
    SendToHost(Request::AnalyticsEvent{"StartGame", std::to_string(number), appid});
}

} // namespace

CStartItem* CStartItem::Create(eng::MenuItem::Callback callback)
{
    return eng::autoreleased(new CStartItem(std::move(callback)));
}

CStartItem::CStartItem(eng::MenuItem::Callback callback)
{
    CFilePackage me;
    if (me.Load("me.pkg")) {
        if (Icon_.Load(&me, "icon.png", false))
            if (eng::Sprite* icon = Icon_.CreateSprite()) {
                addChild(icon);
                icon->setPosition(136, 145);
                ScaleToDevice(icon);
            }
        CIni text(&me, "name.txt");
        CSection* info = text.GetSection("info");
        if (CRecord* record = info ? info->First() : nullptr) {
            eng::TtfLabel* name = Text(CIconWithLabel::DecodeCaption(record->ToString("name")), 40);
            addChild(name);
            name->setPosition(460, 200);
            ScaleToDevice(name);
        }
    }
    eng::Menu* menu = CreateButtonMenu();
    addChild(menu);
    menu->setPosition(0, 0);
    if (CMenuItemFrame* play = CMenuItemFrame::Create("start_play", std::move(callback))) {
        play->SetNode(Text("Play Now", 40));
        menu->addChild(play);
        play->setPosition(460, 80);
        ScaleToDevice(play);
    }
}

CFeaturedItem* CFeaturedItem::Create(eng::MenuItem::Callback callback, eng::Sprite* sprite, const std::string& name,
                                     const std::string& info)
{
    auto* item = new CFeaturedItem;
    return eng::autoreleasedOrNull(item, item->Init(std::move(callback), sprite, name, info));
}

// Returns false before any label exists when there is no picture or the base class fails to
// initialise.
bool CFeaturedItem::Init(eng::MenuItem::Callback callback, eng::Sprite* sprite, const std::string& name,
                         const std::string& info)
{
    if (!sprite || !CMenuItemFrame::Init("start_focusframe_800x1280", std::move(callback), 3))
        return false;
    NameLabel_ = Text(NameStr(name), 48);
    NameLabel_->setColor({255, 255, 0});
    AddNode(NameLabel_, {360, 300});
    ScaleToDevice(NameLabel_);
    InfoLabel_ = Text(CIconWithLabel::DecodeCaption(info), 36);
    InfoLabel_->setAnchorPoint({0.5f, 1.0f});
    AddNode(InfoLabel_, kInfoAt);
    FitInfo();
    Icon_ = sprite;
    AddNode(Icon_, {90, 190});
    ScaleToDevice(Icon_);
    return true;
}

// Only reads the texture and rectangle of `sprite`, which must not be null; Icon_ stays the same
// node. The info is fitted again because its new text may have another width.
void CFeaturedItem::Set(eng::Sprite* sprite, const std::string& name, const std::string& info)
{
    Icon_->setTexture(sprite->getTexture());
    Icon_->setTextureRect(sprite->getTextureRect());
    NameLabel_->setString(NameStr(name));
    InfoLabel_->setString(CIconWithLabel::DecodeCaption(info));
    FitInfo();
}

// The info at the device's scale, made smaller where it would reach past its band.
void CFeaturedItem::FitInfo()
{
    InfoLabel_->setScale(1);
    ScaleToDevice(InfoLabel_);
    // The label is centred on kInfoAt.x, so the nearer edge limits both halves: min(420 - 176, 696
    // - 420) = 244, which allows 488 in all.
    const float room = 2 * std::min(kInfoAt.x - kInfoLeft, kInfoRight - kInfoAt.x);
    const float width = InfoLabel_->getContentSize().width * InfoLabel_->getScaleX();
    if (width <= room)
        return;
    // Both axes shrink by the same factor, so the letters keep their proportions: a width of 610
    // gives 488 / 610 = 0.8.
    InfoLabel_->setScaleX(InfoLabel_->getScaleX() * room / width);
    InfoLabel_->setScaleY(InfoLabel_->getScaleY() * room / width);
}

std::string CFeaturedItem::NameStr(const std::string& name)
{
    const std::vector<std::string> pieces = fund::Split(CIconWithLabel::DecodeCaption(name), '\n');
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i)
        joined += (i ? " " : "") + pieces[i];
    return joined;
}

eng::Scene* CStartScene::Create(CSceneCallBack* callback)
{
    return eng::autoreleased(new CStartScene(callback));
}

CStartScene::CStartScene(CSceneCallBack* callback)
    : CBaseScene(callback, "start_background.jpg", false, true, false),
      ImagePackages_(new CImagePackages(512, 512, true))
{
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile(CptFileName("start_game.plist"),
                                                              CptFileName("start_game.png"));
    // Must come before Init, because LoadGames drops every icon while IconNode_ is null.
    BuildStrip();
    AddNode(CStartItem::Create([this](eng::MenuItem* sender) { OnStart(sender); }), {50, 730});
    int version = 0;
    // Without a single icon from the stored package the shipped one is loaded. The null pointer
    // there leaves `version` as the stored package set it, or 0, and Download reports that number.
    if (Init(CEnviroment::Instance()->GetSelfStorageDir() + "More/", &version) < 1)
        Init("", nullptr);
    Download(version);
    CTimerMgr::Instance()->addTimer(this, kPageTimer, kPageInterval);
}

// ImagePackages_ is owned by the scene through a plain pointer, and the sheet is removed under the
// name the constructor loaded it by.
CStartScene::~CStartScene()
{
    CTimerMgr::Instance()->delTimer(this);
    delete ImagePackages_;
    CFrameMgr::Instance()->RemoveSheet(CptFileName("start_game.plist"));
}

void CStartScene::BuildStrip()
{
    eng::Sprite* background = GetBackground();
    if (!background)
        return;
    // The size comes from the texture rectangle but the origin is the node's position, which
    // ToBackground takes as the picture's centre.
    BgRect_ = background->getTextureRect();
    BgRect_.origin = background->getPosition();
    const float w = BgRect_.size.width, h = BgRect_.size.height;
    IconNode_ = AddNode(eng::Node::create(), {kStripX, kStripY}, background, 0);
    eng::Texture* texture = background->getTexture();
    if (!texture)
        return;
    // Copies of the background where they lie hide the strip outside its window.
    const float bandH = kWindowTop - kWindowBottom;
    // Texture rectangles count y from the top, nodes from the bottom. With h = 1280 the copy
    // starts at 1280 - 260 = 1020 and is 200 high, which is the band from 60 to 260 above the
    // bottom edge.
    const eng::Rect left{0, h - kWindowTop, kWindowLeft, bandH};
    const eng::Rect right{kWindowRight, h - kWindowTop, w - kWindowRight, bandH};
    for (const auto& [rect, x] : {std::pair{left, 0.0f}, std::pair{right, kWindowRight}}) {
        eng::Sprite* piece = eng::Sprite::createWithTexture(texture, rect);
        piece->setAnchorPoint({0, 0});
        AddNode(piece, {x, kWindowBottom}, background, 0);
    }
}

// IconLabels_ is not cleared here, so the result counts the labels of earlier calls too.
// `*version` is written only when the "Info" section has a record, so the caller must set a
// default.
int CStartScene::Init(const std::string& dir, int* version)
{
    FeaturedList_.clear();
    CFilePackage package;
    if (!package.Load(GetFileName(dir, "startitems.pkg")))
        return static_cast<int>(IconLabels_.size());
    CIni zzz(&package, "zzz.txt");
    CSection* info = zzz.GetSection("Info");
    if (version && info && info->First())
        *version = info->First()->ToInt("version");
    if (CSection* games = zzz.GetSection("Games"))
        LoadGames(package, *games);
    return static_cast<int>(IconLabels_.size());
}

// Goes over the records twice: first to register the pictures and collect games for the card, then
// to make the icons. The card needs all four fields of a game, the strip just an appid and a label
// that is OK, so the same index can mean different games in the two lists.
void CStartScene::LoadGames(CFilePackage& package, CSection& games)
{
    for (const CRecord& record : games.Records()) {
        const FeatredItemInfo game{record.ToString("icon"), record.ToString("name"), record.ToString("info"),
                                   record.ToString("appid")};
        ImagePackages_->Add(&package, game.Icon_);
        if (!IsMe(game.AppId_) && game.Check())
            FeaturedList_.push_back(game);
    }
    FeaturedIndex_ = 0;
    int count = 0;
    for (const CRecord& record : games.Records()) {
        const std::string appid = record.ToString("appid");
        if (appid.empty() || IsMe(appid))
            continue;
        CIconWithLabel* label =
            CIconWithLabel::Create(ImagePackages_, record.ToString("icon"), record.ToString("name"), appid);
        if (!label || !label->IsOk() || !IconNode_)
            continue;
        IconNode_->addChild(label);
        IconLabels_.push_back(label);
        // Uses the number of icons placed, not the record's index, so a skipped record leaves no
        // gap; the third icon stands at 2 * 136 = 272.
        label->setPosition(static_cast<float>(count * kIconSpacing), 0);
        ++count;
    }
    // A downloaded package that yielded nothing leaves an empty page label behind.
    if (PageLabel_)
        PageLabel_->removeFromParent();
    // Rounds up: 11 icons give (11 + 4) / 5 = 3 pages, 10 give 2 and none give 0.
    PageLabel_ =
        AddNode(CPageLabel::Create("start_point", (count + kIconsPerPage - 1) / kIconsPerPage), {400, 20}, nullptr, 0);
    ShowPage(0);
    if (FeaturedList_.empty())
        return;
    // lrand48 returns no negative numbers, so the remainder is a valid index; the return above
    // keeps an empty list from causing a division by zero.
    FeaturedIndex_ = static_cast<int>(lrand48() % static_cast<long>(FeaturedList_.size()));
    const FeatredItemInfo& featured = FeaturedList_[static_cast<size_t>(FeaturedIndex_)];
    if (eng::Sprite* sprite = ImagePackages_->CreateSprite(featured.Icon_)) {
        FeaturedItem_ = CFeaturedItem::Create([this](eng::MenuItem* sender) { OnFeatured(sender); }, sprite,
                                              featured.Name_, featured.Info_);
        AddMenuItem(FeaturedItem_, {400, 515});
    }
}

void CStartScene::Download(int version)
{
    if (!DownloadPending)
        return;
    // Cleared before the request is made, so a failed download is not tried again by this method
    // until the next run.
    DownloadPending = false;
    CEnviroment* env = CEnviroment::Instance();
    // The build's part of the address; empty leaves it to the host's featured-content address.
    const std::string url = std::string(PONDARIA_FEATURED_URL) + "/more/start.php?app=" + env->GetPackageName() +
                            "&scale=" + std::to_string(env->GetScale()) +
                            "&os=android&type=puzzle&version=" + std::to_string(version);
    CDownloadMgr::Instance()->Download(url, env->GetSelfStorageDir() + "More/more.zip");
}

// A non-empty `dir` must end with its slash, because the name is simply appended.
std::string CStartScene::GetFileName(const std::string& dir, const std::string& name)
{
    return dir.empty() ? eng::FileUtils::instance().fullPathForFilename(name) : dir + name;
}

bool CStartScene::IsMe(const std::string& appid)
{
    return appid == CEnviroment::Instance()->GetAppID();
}

void CStartScene::ShowPage(int page)
{
    if (!PageLabel_)
        return;
    const int target = page >= 0 && page < PageLabel_->GetSize() ? page : PageLabel_->GetCurPage();
    // Page 2 puts the strip at 120 - 680 * 2 = -1240. The position is set even when the page stays
    // the same, which is what brings a dragged strip back into place.
    if (IconNode_)
        IconNode_->setPosition(kStripX - kPageWidth * static_cast<float>(target), IconNode_->getPosition().y);
    if (target != PageLabel_->GetCurPage())
        PageLabel_->ShowPage(target);
}

void CStartScene::NextPage()
{
    if (!PageLabel_)
        return;
    const int current = PageLabel_->GetCurPage();
    // The wrap is done here because ShowPage would treat a page past the last as out of range and
    // stay.
    ShowPage(current + 1 < PageLabel_->GetSize() ? current + 1 : 0);
}

void CStartScene::OnStart(eng::MenuItem*)
{
    CAudio::Instance()->ButtonClick();
    ShowScene(kSceneCompany, 0);
}

void CStartScene::OnFeatured(eng::MenuItem*)
{
    CAudio::Instance()->ButtonClick();
    if (FeaturedIndex_ >= 0 && FeaturedIndex_ < static_cast<int>(FeaturedList_.size()))
        OpenStore(kFeaturedNumber, FeaturedList_[static_cast<size_t>(FeaturedIndex_)].AppId_);
}

// Nothing clears UserPaged_ once a swipe has set it, so the strip stops turning by itself for the
// rest of the scene's life while the card goes on changing.
void CStartScene::onTime(int)
{
    if (!UserPaged_)
        NextPage();
    if (!FeaturedItem_ || FeaturedList_.empty())
        return;
    FeaturedIndex_ = (FeaturedIndex_ + 1) % static_cast<int>(FeaturedList_.size());
    const FeatredItemInfo& featured = FeaturedList_[static_cast<size_t>(FeaturedIndex_)];
    if (eng::Sprite* sprite = ImagePackages_->CreateSprite(featured.Icon_))
        FeaturedItem_->Set(sprite, featured.Name_, featured.Info_);
}

// Moves the origin to the background's lower left corner: a point on its centre becomes half its
// width and half its height.
eng::Vec2 CStartScene::ToBackground(const eng::Vec2& point) const
{
    return {point.x - BgRect_.origin.x + BgRect_.size.width / 2, point.y - BgRect_.origin.y + BgRect_.size.height / 2};
}

bool CStartScene::onTouchBegan(eng::Touch* touch, eng::Event*)
{
    if (!TouchRecord_.Beg(0, touch))
        return false;
    const eng::Vec2 p = ToBackground(TouchHelper::GetGlTouchPoint(touch));
    // Touch id 1 marks a gesture that began inside the window; the others keep id 0, which the
    // move, end and cancel handlers pass over.
    if (p.x >= kWindowLeft && p.x < kWindowRight && p.y >= kWindowBottom && p.y < kWindowTop)
        TouchRecord_.SetTouchId(1);
    DragStartX_ = IconNode_ ? static_cast<int>(IconNode_->getPosition().x) : 0;
    return true;
}

void CStartScene::onTouchMoved(eng::Touch* touch, eng::Event*)
{
    if (!TouchRecord_.Record(touch) || TouchRecord_.GetTouchId() != 1 || !IconNode_)
        return;
    // The whole distance since the touch began is added to the strip's starting place, so repeated
    // moves do not add up: from page 1 at -560, a finger 50 to the left puts the strip at -610.
    const float dx = TouchRecord_.GetCurPoint().x - TouchRecord_.GetBegPoint().x;
    IconNode_->setPosition(static_cast<float>(DragStartX_) + dx, IconNode_->getPosition().y);
}

void CStartScene::onTouchEnded(eng::Touch* touch, eng::Event*)
{
    if (!TouchRecord_.End(touch) || TouchRecord_.GetTouchId() != 1)
        return;
    const eng::Vec2 end = TouchHelper::GetGlTouchPoint(touch);
    // The tap must be handled before SnapBack, which moves the strip that OnTap measures against.
    if (TouchRecord_.MaxDistance() < kSwipeDistance) {
        OnTap(end); // on the icons where the strip was drawn
        SnapBack();
    } else {
        OnSwipe(end.x - TouchRecord_.GetBegPoint().x);
    }
}

void CStartScene::onTouchCancelled(eng::Touch* touch, eng::Event*)
{
    if (TouchRecord_.End(touch) && TouchRecord_.GetTouchId() == 1)
        SnapBack();
}

// The strip, which followed the finger, stands on its page again.
void CStartScene::SnapBack()
{
    if (PageLabel_)
        ShowPage(PageLabel_->GetCurPage());
}

void CStartScene::OnTap(const eng::Vec2& point)
{
    if (!IconNode_)
        return;
    const eng::Vec2 onStrip = ToBackground(point) - IconNode_->getPosition();
    for (size_t i = 0; i < IconLabels_.size(); ++i) {
        const CIconWithLabel* label = IconLabels_[i];
        const eng::Size half{label->GetRect().size.width / 2, label->GetRect().size.height / 2};
        const eng::Vec2 p = onStrip - label->getPosition();
        // `p` is measured from the label's position, taken as its centre; adding half the size
        // measures it from the lower left corner, so on a label 100 wide -50 becomes 0.
        if (label->IsIn({p.x + half.width, p.y + half.height})) {
            OpenStore(static_cast<int>(i) + 1, label->GetData());
            return;
        }
    }
}

void CStartScene::OnSwipe(float dx)
{
    if (!PageLabel_)
        return;
    const int current = PageLabel_->GetCurPage();
    if (dx >= kSwipeDistance || dx <= -kSwipeDistance) {
        // A finger moving right brings back the previous page. At either end ShowPage keeps the
        // current page, yet the swipe still counts as the player's paging.
        ShowPage(dx >= kSwipeDistance ? current - 1 : current + 1);
        UserPaged_ = true;
    } else {
        // Reached when the finger strayed too far for a tap but ended less than 20 to the side, as
        // after a vertical move.
        ShowPage(current);
    }
}
