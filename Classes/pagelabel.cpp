// Page dots and icon captions of the start screen.
#include "pagelabel.h"

#include "enviroment.h"
#include "imagepackage.h"

#include "eng/sprite.h"
#include "eng/ttflabel.h"

#include <cctype>

namespace {

// Lays out a row of page dots and moves the highlight by swapping two frames, and builds a
// captioned icon scaled by the environment's factors. The dot label keeps the index of the lit
// dot, so a page change touches just the old and the new one. The icon's caption is unescaped
// first and becomes a child of the icon, so it moves and scales with it.
constexpr int kDotSpacing = 36;
constexpr float kDotY = 56;
constexpr int kCaptionSize = 18;

} // namespace

CPageLabel* CPageLabel::Create(const std::string& name, int pageCount)
{
    return eng::autoreleased(new CPageLabel(name, pageCount));
}

CPageLabel::CPageLabel(const std::string& name, int pageCount) : DotFrames_(CFrameMgr::Instance()->GetFrames(name))
{
    // A missing or damaged sheet leaves its frames out, and with them the dots.
    if (DotFrames_->size() < 2)
        return;
    // The row is centred by starting half its width left of the origin: three dots start at -18 *
    // 2 = -36 and stand at -36, 0 and 36.
    const int x0 = -kDotSpacing / 2 * (pageCount - 1);
    for (int i = 0; i < pageCount; ++i)
        Dots_.push_back(AddSprite(DotFrames_->at(0), {static_cast<float>(x0 + kDotSpacing * i), kDotY}));
    ShowPage(0);
}

void CPageLabel::ShowPage(int page)
{
    // With no dots GetSize() is 0, so every page is refused before the frames are read.
    if (page < 0 || page >= GetSize() || page == CurPage_)
        return;
    if (CurPage_ != -1)
        Dots_[static_cast<size_t>(CurPage_)]->setSpriteFrame(DotFrames_->at(0));
    Dots_[static_cast<size_t>(page)]->setSpriteFrame(DotFrames_->at(1));
    CurPage_ = page;
}

eng::Sprite* CPageLabel::AddSprite(eng::SpriteFrame* frame, const eng::Vec2& position)
{
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame);
    addChild(sprite);
    sprite->setPosition(position);
    return sprite;
}

CIconWithLabel* CIconWithLabel::Create(ImagePackageInterface* package, const std::string& iconName,
                                       const std::string& caption, const std::string& data)
{
    return eng::autoreleased(new CIconWithLabel(package, iconName, caption, data));
}

CIconWithLabel::CIconWithLabel(ImagePackageInterface* package, const std::string& iconName, const std::string& caption,
                               const std::string& data)
    : Data_(data)
{
    Icon_ = package ? package->CreateSprite(iconName) : nullptr;
    if (!Icon_)
        return;
    Rect_ = {0, 0, Icon_->getTextureRect().size.width, Icon_->getTextureRect().size.height};
    addChild(Icon_, 0);
    eng::TtfLabel* label =
        eng::TtfLabel::create(DecodeCaption(caption), "font.ttf", kCaptionSize, eng::TextAlignment::Center);
    // Anchored at its top centre, the caption grows downwards from just under the icon, however
    // many lines it has.
    label->setAnchorPoint({0.5f, 1});
    Icon_->addChild(label, 0);
    label->setPosition(Rect_.size.width / 2, -5);
    setScaleX(getScaleX() * CEnviroment::Instance()->GetScaleX());
    setScaleY(getScaleY() * CEnviroment::Instance()->GetScaleY());
}

std::string CIconWithLabel::DecodeCaption(const std::string& caption)
{
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A lone backslash at the end has nothing to escape and is kept.
        if (i + 1 == caption.size()) {
            out += '\\';
            break;
        }
        const char next = caption[i + 1];
        if (std::isdigit(static_cast<unsigned char>(next))) {
            // The whole run of digits is taken: \65 gives 'A', but \651 gives byte 651 % 256 =
            // 139, so a literal digit cannot directly follow a numeric escape.
            unsigned value = 0;
            while (i + 1 < caption.size() && std::isdigit(static_cast<unsigned char>(caption[i + 1])))
                value = value * 10 + static_cast<unsigned>(caption[++i] - '0');
            // 255 stands for the comma, which separates the fields of a record.
            out += value == 255 ? ',' : static_cast<char>(value % 256);
            continue;
        }
        ++i;
        out += next == '\\' ? '\\' : next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
    }
    return out;
}
