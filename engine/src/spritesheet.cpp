// Reads sprite sheets with pugixml; any fault rejects the whole sheet.
#include "eng/spritesheet.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace eng {

namespace {

// Far beyond any sheet, yet every integer up to it is exact in a float and
// the sheet size converts to int safely.
constexpr float kLargestNumber = 16777216.0f;

// Reads a sheet's numbers and frames, keeping the first fault it meets; what
// it reads after one goes with the rejected sheet.
class Reader {
public:
    bool failed() const { return !fault_.empty(); }
    const std::string& fault() const { return fault_; }
    void fail(std::string what)
    {
        if (!failed())
            fault_ = std::move(what);
    }

    float number(const pugi::xml_node& node, const char* name, bool required)
    {
        const pugi::xml_attribute attr = node.attribute(name);
        if (!attr) {
            if (required)
                fail(std::string("missing attribute ") + name);
            return 0;
        }
        const char* text = attr.value();
        char* end = nullptr;
        errno = 0;
        const float value = std::strtof(text, &end);
        if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(value) ||
            std::fabs(value) > kLargestNumber) {
            fail(std::string("attribute ") + name + " is not a number in range: " + text);
            return 0;
        }
        return value;
    }

    SheetFrame frame(const pugi::xml_node& node, float sheetWidth, float sheetHeight)
    {
        SheetFrame frame;
        frame.name = node.attribute("name").value();
        if (frame.name.empty())
            fail("frame without a name");
        frame.rect = Rect(number(node, "x", true), number(node, "y", true), number(node, "width", true),
                          number(node, "height", true));
        frame.rotated = number(node, "rotated", false) != 0;
        frame.offset = Vec2(number(node, "offset-x", false), number(node, "offset-y", false));
        frame.originalSize = Size(number(node, "original-width", true), number(node, "original-height", true));
        const Size stored = frame.rotated ? Size(frame.rect.size.height, frame.rect.size.width) : frame.rect.size;
        if (frame.rect.minX() < 0 || frame.rect.minY() < 0 || stored.width < 0 || stored.height < 0 ||
            frame.rect.minX() + stored.width > sheetWidth || frame.rect.minY() + stored.height > sheetHeight)
            fail("frame " + frame.name + " reaches outside the sheet");
        return frame;
    }

private:
    std::string fault_;
};

} // namespace

bool SpriteSheet::parse(const char* text, std::size_t length, SpriteSheet& out)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text, length);
    const pugi::xml_node root = doc.child("spritesheet");
    Reader reader;
    SpriteSheet sheet;
    if (!parsed) {
        reader.fail(std::string("not XML: ") + parsed.description());
    } else if (!root) {
        reader.fail("no <spritesheet> element");
    } else {
        sheet.image = root.attribute("image").value();
        const float width = reader.number(root, "width", true);
        const float height = reader.number(root, "height", true);
        sheet.width = static_cast<int>(width);
        sheet.height = static_cast<int>(height);
        for (const pugi::xml_node& node : root.children("frame")) {
            if (reader.failed())
                break;
            sheet.frames.push_back(reader.frame(node, width, height));
        }
    }
    if (reader.failed()) {
        std::fprintf(stderr, "SpriteSheet: invalid sheet: %s\n", reader.fault().c_str());
        return false;
    }
    out = std::move(sheet);
    return true;
}

} // namespace eng
