// The start screen's page dots (the current page's dot highlighted), and one
// featured game on a page: its packed icon with its name underneath.
#pragma once

#include "framemgr.h"

#include "eng/node.h"

#include <string>
#include <vector>

namespace eng {
class Sprite;
class SpriteFrame;
} // namespace eng
class ImagePackageInterface;

class CPageLabel : public eng::Node {
public:
    const char* typeName() const override { return "CPageLabel"; }
    /// One dot per page from the frame set `name` (frame 0 ordinary, frame 1
    /// current; the set must hold both), centred on the origin. Auto-released.
    static CPageLabel* Create(const std::string& name, int pageCount);
    /// Highlights the page's dot; out of range or the current page does nothing.
    void ShowPage(int page);
    int GetSize() const { return static_cast<int>(Dots_.size()); }
    int GetCurPage() const { return CurPage_; }
    eng::Sprite* AddSprite(eng::SpriteFrame* frame, const eng::Vec2& position);
    eng::Sprite* GetDot(int index) const { return Dots_.at(static_cast<size_t>(index)); }

private:
    CPageLabel(const std::string& name, int pageCount);

    std::vector<eng::Sprite*> Dots_;         // children
    CFrameMgr::FRAMES* DotFrames_ = nullptr; // owned by the frame manager
    int CurPage_ = -1;
};

class CIconWithLabel : public eng::Node {
public:
    const char* typeName() const override { return "CIconWithLabel"; }
    /// The caption decodes the escapes of text records (DecodeCaption). Auto-released;
    /// without the icon in the package the node stays empty and IsOk is false.
    static CIconWithLabel* Create(ImagePackageInterface* package, const std::string& iconName,
                                  const std::string& caption, const std::string& data);
    /// \\ a backslash, \n a line feed, \t a tab, \digits the byte (255 a
    /// comma); any other escaped character is dropped, keeping the backslash.
    static std::string DecodeCaption(const std::string& caption);

    std::string GetData() const { return Data_; }
    bool IsOk() const { return Icon_ != nullptr; }
    eng::Rect GetRect() const { return Rect_; }
    /// In the node's own space, edges included.
    bool IsIn(const eng::Vec2& p) const { return Rect_.containsPoint(p); }
    eng::Sprite* GetIcon() const { return Icon_; }

private:
    CIconWithLabel(ImagePackageInterface* package, const std::string& iconName, const std::string& caption,
                   const std::string& data);

    eng::Sprite* Icon_ = nullptr; // a child
    eng::Rect Rect_;
    std::string Data_;
};
