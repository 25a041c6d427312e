// A single-line label drawn from a glyph sheet: a picture cut into equal
// cells, one character code per cell from a first code upwards.
#pragma once

#include "eng/node.h"

#include <string>

namespace eng {

class Texture;

/// Cells are read left to right, then top to bottom, as many to a row as
/// fit across the sheet. Each byte of the text is one cell drawn at the
/// cell's size, side by side from the left; a code without a cell leaves a
/// blank. The content size is (length x cell width, cell height). The sheet
/// comes through the texture cache; a missing one gives a label that keeps
/// its text and size but shows nothing. Anchor: the centre.
class AtlasLabel : public Node {
public:
    /// Never null: a missing sheet still makes a (blank) label.
    static AtlasLabel* create(const std::string& text, const std::string& sheetFile, int cellWidth, int cellHeight,
                              int firstCharCode);
    bool initWithString(const std::string& text, const std::string& sheetFile, int cellWidth, int cellHeight,
                        int firstCharCode);
    const char* typeName() const override { return "AtlasLabel"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// The glyph sheet, or null when it could not be loaded.
    Texture* getTexture() const { return sheet_; }
    int getCellWidth() const { return cellWidth_; }
    int getCellHeight() const { return cellHeight_; }
    int getFirstCharCode() const { return firstChar_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    AtlasLabel();
    ~AtlasLabel() override;

private:
    std::string text_;
    Texture* sheet_ = nullptr; // retained
    int cellWidth_ = 0, cellHeight_ = 0;
    int firstChar_ = 0;
};

} // namespace eng
