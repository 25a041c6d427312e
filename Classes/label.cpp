// Splitting, centring and placing the lines of a bitmap-font label.
#include "label.h"

#include "cptfile.h"

#include <algorithm>

namespace {

// Shows text in fixed-size cells: the label itself draws the first line, and child labels stacked
// below it draw the rest. The factories construct a label, run Init to load the sheet, and set the
// content after that succeeds. SetString drops the old children, builds new ones and records the
// unscaled block size, which GetContentSize multiplies by the current scale. SetVal replaces the
// glyphs of the first line alone.
const char* const kDefaultSheet = "char.png";
constexpr int kDefaultW = 48;
constexpr int kDefaultH = 80;
constexpr uint8_t kDefaultStart = 32;

// Pieces between separators, empty ones included, but no empty piece after
// a trailing separator; an empty text gives none.
std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // Empty pieces keep blank lines in place: "a", two line feeds and "b" give three pieces, so
    // "b" lands on the third row.
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        pieces.push_back(text.substr(start, at - start));
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

} // namespace

CLabel::CLabel(const std::string& text, int value, const std::string& file, int itemW, int itemH, uint8_t startChar)
    : Text_(text), Val_(value), File_(file), ItemW_(itemW), ItemH_(itemH), StartChar_(startChar)
{}

bool CLabel::Init()
{
    if (!initWithString("", CptFileName(File_), ItemW_, ItemH_, StartChar_))
        return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

CLabel* CLabel::labelWithValue(int value, const std::string& file, int itemW, int itemH, uint8_t startChar)
{
    auto* label = new CLabel("", 0, file, itemW, itemH, startChar);
    if (!label->Init())
        return eng::autoreleasedOrNull(label, false);
    label->SetVal(value);
    return eng::autoreleased(label);
}

CLabel* CLabel::labelWithValue(const std::string& text, const std::string& file, int itemW, int itemH,
                               uint8_t startChar)
{
    auto* label = new CLabel(text, 0, file, itemW, itemH, startChar);
    if (!label->Init())
        return eng::autoreleasedOrNull(label, false);
    // Fill is on here, so a multi-line text from this factory comes out centred.
    label->SetString(text, true);
    return eng::autoreleased(label);
}

// A child line shows its text as it is: a line feed already split the text,
// so a backslash-n left in the line is not a break.
CLabel* CLabel::MakeLine(const std::string& text) const
{
    auto* line = new CLabel(text, 0, File_, ItemW_, ItemH_, StartChar_);
    if (!line->Init())
        return eng::autoreleasedOrNull(line, false);
    line->setString(text);
    // Set by hand because a child line never goes through SetString; three characters in 48 x 80
    // cells give 144 x 80.
    line->Size_ = {static_cast<float>(static_cast<int>(text.size()) * ItemW_), static_cast<float>(ItemH_)};
    return eng::autoreleased(line);
}

CLabel* CLabel::labelWithValue(int value)
{
    return labelWithValue(value, kDefaultSheet, kDefaultW, kDefaultH, kDefaultStart);
}

CLabel* CLabel::labelWithValue(const std::string& text)
{
    return labelWithValue(text, kDefaultSheet, kDefaultW, kDefaultH, kDefaultStart);
}

void CLabel::SetVal(int value)
{
    Val_ = value;
    setString(std::to_string(value));
}

void CLabel::RemoveLines()
{
    for (CLabel* line : Lines_)
        removeChild(line, true);
    // The list holds bare pointers, so it is emptied together with the removal to leave none to a
    // removed child.
    Lines_.clear();
}

void CLabel::SetString(const std::string& text, bool fill)
{
    RemoveLines();
    Text_ = text;
    std::vector<std::string> lines = Split(Text_, "\n");
    // Two or more pieces from line feeds leave a backslash-n as plain text; a single piece sends
    // the whole text through the second split.
    if (lines.size() == 1)
        lines = Split(Text_, "\\n");
    int w = 0;
    for (const std::string& line : lines)
        w = std::max(w, static_cast<int>(line.size()));
    setString(lines.empty() ? "" : (fill ? FillString(lines[0], w) : lines[0]));
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        CLabel* child = MakeLine(fill ? FillString(line, w) : line);
        if (!child)
            continue;
        const int width = fill ? w : static_cast<int>(line.size());
        child->setPosition(static_cast<float>(width * ItemW_ / 2),
                           static_cast<float>(ItemH_ / 2 - static_cast<int>(i) * ItemH_));
        addChild(child);
        Lines_.push_back(child);
    }
    Size_ = {static_cast<float>(w * ItemW_), static_cast<float>(static_cast<int>(lines.size()) * ItemH_)};
}

std::string CLabel::FillString(const std::string& line, int width)
{
    const int length = static_cast<int>(line.size());
    if (length >= width)
        return line;
    // The halving rounds down: "abc" in 6 characters gets one space before it, and the resize
    // below adds two after it. A line already wide enough is returned unchanged above.
    std::string filled(static_cast<size_t>((width - length) / 2), ' ');
    filled += line;
    filled.resize(static_cast<size_t>(width), ' ');
    return filled;
}

void CLabel::SetSize(float w, float h)
{
    // The scale is measured against one cell, not the whole text: 24 x 40 on a 48 x 80 cell gives
    // 0.5 both ways, whatever the string.
    setScaleX(w / static_cast<float>(ItemW_));
    setScaleY(h / static_cast<float>(ItemH_));
}

void CLabel::SetSize(float w)
{
    SetSize(w, static_cast<float>(ItemH_) * w / static_cast<float>(ItemW_));
}

eng::Size CLabel::GetContentSize() const
{
    return {Size_.width * getScaleX(), Size_.height * getScaleY()};
}

void CLabel::setColor(eng::Color3B color)
{
    setHeadColor(color);
    for (CLabel* line : Lines_)
        line->setColor(color);
}

void CLabel::setHeadColor(eng::Color3B color)
{
    // The base class is named on purpose: a plain setColor call would come back through
    // CLabel::setColor and recurse without end.
    eng::AtlasLabel::setColor(color);
}
