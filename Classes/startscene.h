// The first scene: this game's panel with "Play Now" on top, and below it the
// promoted games, a featured card that changes every 10 s over a paged strip
// of icons the player can swipe; a tapped game opens its store page.
#pragma once

#include "basescene.h"
#include "image.h"
#include "menuitemframe.h"
#include "timermgr.h"
#include "touchhelper.h"

#include <string>
#include <vector>

namespace eng {
class TtfLabel;
}
class CFilePackage;
class CIconWithLabel;
class CImagePackages;
class CPageLabel;
class CSection;

/// A promoted game as the featured card shows it.
struct FeatredItemInfo {
    std::string Icon_; // the icon's name inside the package
    std::string Name_;
    std::string Info_; // a one-line description
    std::string AppId_;
    bool Check() const { return !Icon_.empty() && !Name_.empty() && !Info_.empty() && !AppId_.empty(); }
};

/// This game's icon and name from "me.pkg", and the "Play Now" button.
class CStartItem : public eng::Node {
public:
    const char* typeName() const override { return "CStartItem"; }
    /// Auto-released; `callback` runs when "Play Now" is pressed.
    static CStartItem* Create(eng::MenuItem::Callback callback);

private:
    explicit CStartItem(eng::MenuItem::Callback callback);

    CImage Icon_; // the icon's picture, kept for the graphics restore
};

/// The featured card: a framed button with a game's icon, name and description.
class CFeaturedItem : public CMenuItemFrame {
public:
    const char* typeName() const override { return "CFeaturedItem"; }
    /// Auto-released; null without the card's frames.
    static CFeaturedItem* Create(eng::MenuItem::Callback callback, eng::Sprite* sprite, const std::string& name,
                                 const std::string& info);
    /// Shows another game: the icon takes the picture of `sprite`.
    void Set(eng::Sprite* sprite, const std::string& name, const std::string& info);
    /// The name on one line: escapes expanded, lines trimmed and joined by spaces.
    static std::string NameStr(const std::string& name);

private:
    CFeaturedItem() = default;
    bool Init(eng::MenuItem::Callback callback, eng::Sprite* sprite, const std::string& name, const std::string& info);
    void FitInfo();

    eng::Sprite* Icon_ = nullptr; // children
    eng::TtfLabel* NameLabel_ = nullptr;
    eng::TtfLabel* InfoLabel_ = nullptr;
};

class CStartScene : public CBaseScene, public TimeCallback {
public:
    const char* typeName() const override { return "CStartScene"; }
    /// Auto-released.
    static eng::Scene* Create(CSceneCallBack* callback);

    /// Loads the promoted games of "startitems.pkg" in `dir` (empty: the copy
    /// shipped with the game); `version`, when given, receives the package's
    /// own version. Returns the number of icons on the strip.
    int Init(const std::string& dir, int* version);
    /// Asks for new promoted content, once per run.
    void Download(int version);
    static std::string GetFileName(const std::string& dir, const std::string& name);
    /// True for this game's own store identifier.
    static bool IsMe(const std::string& appid);
    /// Moves the strip to the page at once; out of range keeps the current page.
    void ShowPage(int page);
    /// The next page, from the last back to the first.
    void NextPage();

    virtual void OnStart(eng::MenuItem* sender);
    virtual void OnFeatured(eng::MenuItem* sender);
    /// Every 10 s: the next page unless the player paged, and the next featured game.
    void onTime(int id) override;

protected:
    /// The back key only clicks.
    void OnClose() override {}
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

private:
    explicit CStartScene(CSceneCallBack* callback);
    ~CStartScene() override;

    void BuildStrip();
    void LoadGames(CFilePackage& package, CSection& games);
    eng::Vec2 ToBackground(const eng::Vec2& point) const;
    void OnTap(const eng::Vec2& point);
    void OnSwipe(float dx);
    void SnapBack();

    CImagePackages* ImagePackages_;
    eng::Node* IconNode_ = nullptr;           // the strip, a child of the background
    std::vector<CIconWithLabel*> IconLabels_; // children of the strip
    eng::Rect BgRect_;
    TouchRecord TouchRecord_;
    int DragStartX_ = 0;
    CPageLabel* PageLabel_ = nullptr;
    std::vector<FeatredItemInfo> FeaturedList_;
    int FeaturedIndex_ = 0;
    CFeaturedItem* FeaturedItem_ = nullptr; // in the menu
    bool UserPaged_ = false;
};
