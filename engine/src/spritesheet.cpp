// Reads sprite sheets with pugixml; any fault rejects the whole sheet.
#include "eng/spritesheet.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace eng {

namespace {

// Thrown by the helpers below at the first fault and caught in `parse`, so it does not reach
// callers.
struct BadSheet : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Far beyond any sheet, yet every integer up to it is exact in a float and
// the sheet size converts to int safely.
constexpr float kLargestNumber = 16777216.0f;

// Only absence is forgiven for an optional attribute, which then reads as 0; one that is present
// but malformed still rejects the sheet.
float number(const pugi::xml_node& node, const char* name, bool required)
{
    const pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        if (required)
            throw BadSheet(std::string("missing attribute ") + name);
        return 0;
    }
    const char* text = attr.value();
    char* end = nullptr;
    // `strtof` sets errno on a range error but does not clear it, so an older error would
    // otherwise be taken for this one.
    errno = 0;
    const float value = std::strtof(text, &end);
    // In order: no number at all, trailing characters as in "12px", out of float range, "inf" or
    // "nan" (which `strtof` accepts), and beyond the limit. Fractions and negative values pass.
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(value) || std::fabs(value) > kLargestNumber)
        throw BadSheet(std::string("attribute ") + name + " is not a number in range: " + text);
    return value;
}

SheetFrame readFrame(const pugi::xml_node& node, float sheetWidth, float sheetHeight)
{
    SheetFrame frame;
    // pugixml gives an empty string for a missing attribute, so one test covers both absent and
    // empty names.
    frame.name = node.attribute("name").value();
    if (frame.name.empty())
        throw BadSheet("frame without a name");
    frame.rect = Rect(number(node, "x", true), number(node, "y", true), number(node, "width", true),
                      number(node, "height", true));
    // Must be numeric: 1 turns the frame, while "true" rejects the sheet.
    frame.rotated = number(node, "rotated", false) != 0;
    frame.offset = Vec2(number(node, "offset-x", false), number(node, "offset-y", false));
    frame.originalSize = Size(number(node, "original-width", true), number(node, "original-height", true));
    // The sheet gives the upright size, so a turned frame occupies the swapped one: 30 x 50 at
    // (10, 20) covers 50 x 30 and needs a sheet of at least 60 x 50.
    const Size stored = frame.rotated ? Size(frame.rect.size.height, frame.rect.size.width) : frame.rect.size;
    // Negative sizes need their own test, since they would pass the sums below. Touching the
    // sheet's edge is allowed, and so is a zero size, which `Sprite::draw` skips.
    if (frame.rect.minX() < 0 || frame.rect.minY() < 0 || stored.width < 0 || stored.height < 0 ||
        frame.rect.minX() + stored.width > sheetWidth || frame.rect.minY() + stored.height > sheetHeight)
        throw BadSheet("frame " + frame.name + " reaches outside the sheet");
    return frame;
}

} // namespace

// `out` is assigned only on success; after a failure it still holds what the caller had in it.
bool SpriteSheet::parse(const char* text, std::size_t length, SpriteSheet& out)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text, length);
    try {
        // Checked inside the try so that broken XML is reported the same way as a bad attribute.
        if (!parsed)
            throw BadSheet(std::string("not XML: ") + parsed.description());
        const pugi::xml_node root = doc.child("spritesheet");
        if (!root)
            throw BadSheet("no <spritesheet> element");
        SpriteSheet sheet;
        sheet.image = root.attribute("image").value();
        const float width = number(root, "width", true);
        const float height = number(root, "height", true);
        sheet.width = static_cast<int>(width);
        sheet.height = static_cast<int>(height);
        // Frames keep their document order, so when a name occurs twice the later one wins in
        // `SpriteFrameCache`.
        for (const pugi::xml_node& node : root.children("frame"))
            sheet.frames.push_back(readFrame(node, width, height));
        out = std::move(sheet);
        return true;
    } catch (const BadSheet& e) {
        std::fprintf(stderr, "SpriteSheet: invalid sheet: %s\n", e.what());
        return false;
    }
}

} // namespace eng
