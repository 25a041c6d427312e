// A text label drawn with a TrueType font: one or more lines rasterised into
// a texture, drawn as one quad tinted with the label's colour and opacity.
#pragma once

#include "eng/node.h"

#include <string>

namespace eng {

class Texture;

enum class TextAlignment { Left, Center, Right };

/// The font file is read through FileUtils (so the read hook applies), and
/// the size is in design units (one texture pixel per unit). A line feed
/// starts a new line, also at the end of the text; lines are aligned within
/// the widest one and never wrapped. The content size is the text block's:
/// (0, 0) for an empty text. A font that cannot be read gives a label that
/// shows nothing and has no size (logged once per font). Anchor: the centre.
/// Main thread only.
class TtfLabel : public Node {
public:
    /// Never null: a missing font still makes a (blank) label.
    static TtfLabel* create(const std::string& text, const std::string& fontFile, int fontSize,
                            TextAlignment alignment = TextAlignment::Center);
    bool initWithString(const std::string& text, const std::string& fontFile, int fontSize, TextAlignment alignment);
    const char* typeName() const override { return "TtfLabel"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFontFile() const { return fontFile_; }
    int getFontSize() const { return fontSize_; }
    TextAlignment getAlignment() const { return alignment_; }
    /// The rasterised text, or null when there is nothing to show.
    Texture* getTexture() const { return texture_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    TtfLabel();
    ~TtfLabel() override;

private:
    void rebuild();

    std::string text_;
    std::string fontFile_;
    int fontSize_ = 0;
    TextAlignment alignment_ = TextAlignment::Center;
    Texture* texture_ = nullptr; // retained
};

} // namespace eng
