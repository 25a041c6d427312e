// A bitmap-font label: a numeric value or a multi-line text drawn from a
// glyph sheet, one child label per extra line, coloured as a whole.
#pragma once

#include "eng/atlaslabel.h"

#include <cstdint>
#include <string>
#include <vector>

class CLabel : public eng::AtlasLabel {
public:
    const char* typeName() const override { return "CLabel"; }
    /// The glyph sheet is read from its stored (".cpt") name; `file` is the plain name.
    static CLabel* labelWithValue(int value, const std::string& file, int itemW, int itemH, uint8_t startChar);
    static CLabel* labelWithValue(const std::string& text, const std::string& file, int itemW, int itemH,
                                  uint8_t startChar);
    /// "char.png", cells 48 x 80 from the space.
    static CLabel* labelWithValue(int value);
    static CLabel* labelWithValue(const std::string& text);

    /// Shows the value in decimal on one line; the text, child lines and size stay.
    void SetVal(int value);
    int GetVal() const { return Val_; }
    /// Lines split at line feeds (or, failing those, at backslash-n); with
    /// `fill` every line is centred by spaces to the widest one.
    void SetString(const std::string& text, bool fill);
    std::string GetString() const { return Text_; }
    /// The line centred in `width` characters; the odd space goes on the right.
    static std::string FillString(const std::string& line, int width);

    /// Scales the label so one cell measures w x h.
    void SetSize(float w, float h);
    /// Cells w wide, aspect kept.
    void SetSize(float w);
    /// The text block of the last SetString, scaled.
    eng::Size GetContentSize() const;
    const std::vector<CLabel*>& GetLines() const { return Lines_; }

    /// Colours every line.
    void setColor(eng::Color3B color) override;
    /// Colours the first line only.
    void setHeadColor(eng::Color3B color);

protected:
    CLabel(const std::string& text, int value, const std::string& file, int itemW, int itemH, uint8_t startChar);
    ~CLabel() override = default;

private:
    bool Init();
    CLabel* MakeLine(const std::string& text) const;
    void RemoveLines();

    std::string Text_;
    int Val_;
    std::string File_;
    int ItemW_;
    int ItemH_;
    uint8_t StartChar_;
    std::vector<CLabel*> Lines_; // children, owned by the node tree
    eng::Size Size_;
};
