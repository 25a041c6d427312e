// TTF labels: the text is rasterised again whenever it changes.
#include "eng/ttflabel.h"

#include "labelquad.h"
#include "textrasterizer.h"

#include "eng/texture.h"

namespace eng {

// Shows a text as one textured quad. Creation and each change of the text go through rebuild(),
// which measures the text, sets the content size and makes a texture whose glyphs are rasterised
// only when its pixels are asked for. The label holds its own reference to that texture, and
// draw() hands it to the renderer.
TtfLabel* TtfLabel::create(const std::string& text, const std::string& fontFile, int fontSize, TextAlignment alignment)
{
    auto* label = new TtfLabel;
    label->initWithString(text, fontFile, fontSize, alignment);
    return autoreleased(label);
}

TtfLabel::TtfLabel()
{
    setAnchorPoint({0.5f, 0.5f});
}

TtfLabel::~TtfLabel()
{
    if (texture_)
        texture_->release();
}

// The result is that of init() alone: a text that cannot be measured leaves the label without a
// texture, not uninitialised.
bool TtfLabel::initWithString(const std::string& text, const std::string& fontFile, int fontSize,
                              TextAlignment alignment)
{
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    alignment_ = alignment;
    text_ = text;
    rebuild();
    return init();
}

void TtfLabel::setString(const std::string& text)
{
    if (text == text_)
        return;
    text_ = text;
    rebuild();
}

void TtfLabel::rebuild()
{
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
    // A text of empty lines only has a height but no width: it gets no texture, yet its height
    // still counts in the content size.
    int width = 0, height = 0;
    // The glyphs are drawn when the texture first is, and again only if the
    // renderer loses its copy, so they are never held twice.
    if (measureText(fontFile_, fontSize_, text_, width, height) && width > 0)
        texture_ = Texture::createWithPixelSource(
            PixelFormat::RGBA8888, width, height, Size(static_cast<float>(width), static_cast<float>(height)),
            [font = fontFile_, size = fontSize_, text = text_, alignment = alignment_](Image& image) {
                RasterizedText pixels;
                return rasterizeText(font, size, text, alignment, pixels) &&
                       image.initWithRawData(pixels.rgba.data(), PixelFormat::RGBA8888, pixels.width, pixels.height);
            });
    if (texture_)
        texture_->retain();
    setContentSize({static_cast<float>(width), static_cast<float>(height)});
}

void TtfLabel::draw(Renderer& renderer, const AffineTransform& world)
{
    // An empty text or an unreadable font leaves nothing to draw.
    if (!texture_)
        return;
    const Size size = getContentSize();
    const Rect area(0, 0, size.width, size.height);
    renderer.addQuad(texture_, labelQuad(world, area, *texture_, area, tintOf(*this)));
}

} // namespace eng
