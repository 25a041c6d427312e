// Atlas labels: one quad per character, cut from the glyph sheet.
#include "eng/atlaslabel.h"

#include "labelquad.h"

#include "eng/texturecache.h"

#include <cassert>

namespace eng {

// Draws text from a sheet of equal cells, where a character's code less the first code gives its
// cell, counted row by row. Initialising stores the cell size and takes a reference to the sheet;
// setString only stores the text and sizes the label, and draw builds the quads afresh each time.
AtlasLabel* AtlasLabel::create(const std::string& text, const std::string& sheetFile, int cellWidth, int cellHeight,
                               int firstCharCode)
{
    auto* label = new AtlasLabel;
    label->initWithString(text, sheetFile, cellWidth, cellHeight, firstCharCode);
    return autoreleased(label);
}

AtlasLabel::AtlasLabel()
{
    setAnchorPoint({0.5f, 0.5f});
}

AtlasLabel::~AtlasLabel()
{
    if (sheet_)
        sheet_->release();
}

bool AtlasLabel::initWithString(const std::string& text, const std::string& sheetFile, int cellWidth, int cellHeight,
                                int firstCharCode)
{
    assert(cellWidth > 0 && cellHeight > 0 && "AtlasLabel cells need a size");
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    firstChar_ = firstCharCode;
    Texture* sheet = TextureCache::instance().addImage(sheetFile); // logs when missing
    // The new sheet is retained before the old one is released, so initialising again with the
    // same sheet cannot drop its last reference in between.
    if (sheet)
        sheet->retain();
    if (sheet_)
        sheet_->release();
    sheet_ = sheet;
    setString(text);
    return init();
}

void AtlasLabel::setString(const std::string& text)
{
    text_ = text;
    // Counts bytes, one cell each: "123" in cells of 16 by 24 is 48 by 24.
    setContentSize({static_cast<float>(text_.size() * cellWidth_), static_cast<float>(cellHeight_)});
}

void AtlasLabel::draw(Renderer& renderer, const AffineTransform& world)
{
    if (!sheet_)
        return;
    // Whole cells only; a partial one at the edge is ignored. A sheet narrower than a cell gives 0
    // cells, so the loop skips each character before dividing by columns.
    const int columns = sheet_->pixelsWide() / cellWidth_;
    const int cells = columns * (sheet_->pixelsHigh() / cellHeight_);
    const float w = static_cast<float>(cellWidth_), h = static_cast<float>(cellHeight_);
    const Color4B tint = tintOf(*this);
    for (size_t i = 0; i < text_.size(); ++i) {
        // With first code 48, the character 7 (code 55) is cell 7; on 4 columns that is column 3,
        // row 1. The cast keeps bytes above 127 from turning negative.
        const int cell = static_cast<unsigned char>(text_[i]) - firstChar_;
        // A character the sheet lacks draws nothing but keeps its space, since positions come from
        // the index in the text.
        if (cell < 0 || cell >= cells)
            continue;
        const Rect area(static_cast<float>(i) * w, 0, w, h);
        const Rect pixels(static_cast<float>(cell % columns) * w, static_cast<float>(cell / columns) * h, w, h);
        renderer.addQuad(sheet_, labelQuad(world, area, *sheet_, pixels, tint));
    }
}

} // namespace eng
