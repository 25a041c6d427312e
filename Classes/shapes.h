// Nodes that draw plain geometry with the renderer's primitives: line,
// rectangle, grid, circle and frame, each around its own origin.
#pragma once

#include "eng/node.h"
#include "eng/renderer.h"

/// The common frame of every shape: its drawing is queued as a custom
/// command and runs under the node's transform.
class CShape : public eng::Node {
public:
    void draw(eng::Renderer& renderer, const eng::AffineTransform& world) override;
    /// Draws the shape; run by the renderer.
    void OnDraw(eng::Renderer& renderer, const eng::AffineTransform& world);

protected:
    CShape() = default;
    /// The shape's primitives, in its own space.
    virtual void DrawShape(eng::Renderer& renderer) = 0;

    eng::CustomCommand Command_;
};

class CLine : public CShape {
public:
    const char* typeName() const override { return "CLine"; }
    /// Width 1 is a hairline; wider lines are bands with slanted ends.
    static CLine* CreateInstance(const eng::Vec2& from, const eng::Vec2& to, const eng::Color4B& color, int width);
    void SetColor(const eng::Color4B& color) { Color_ = color; }

protected:
    void DrawShape(eng::Renderer& renderer) override;

private:
    CLine(const eng::Vec2& from, const eng::Vec2& to, const eng::Color4B& color, int width)
        : Color_(color), From_(from), To_(to), Width_(width)
    {}

    eng::Color4B Color_;
    eng::Vec2 From_;
    eng::Vec2 To_;
    int Width_;
};

/// Always drawn solid, centred on the origin, its colour's alpha times the
/// node's opacity; the fill flag is only kept.
class CRect : public CShape {
public:
    const char* typeName() const override { return "CRect"; }
    static CRect* CreateInstance(int w, int h, const eng::Color4B& color, bool fill);
    void SetColor(const eng::Color4B& color) { Color_ = color; }
    void SetSize(int w, int h) { W_ = w, H_ = h; }
    void SetFill(bool fill) { Fill_ = fill; }
    int GetW() const { return W_; }
    int GetH() const { return H_; }

protected:
    void DrawShape(eng::Renderer& renderer) override;

private:
    CRect(int w, int h, const eng::Color4B& color, bool fill) : W_(w), H_(h), Fill_(fill), Color_(color) {}

    int W_;
    int H_;
    bool Fill_;
    eng::Color4B Color_;
};

/// Translucent cell lines from the origin up and to the right.
class CGrid : public CShape {
public:
    const char* typeName() const override { return "CGrid"; }
    static CGrid* CreateInstance(int w, int h, int cellW, int cellH, const eng::Color3B& color);
    /// Whether p (in the parent's space; the grid's position only, not its
    /// scale) lies on the grid; when both outputs are given, its cell.
    bool IsIn(const eng::Vec2& p, int* column, int* row) const;

protected:
    void DrawShape(eng::Renderer& renderer) override;

private:
    CGrid(int w, int h, int cellW, int cellH, const eng::Color3B& color)
        : W_(w), H_(h), CellW_(cellW), CellH_(cellH), Color_(color)
    {}

    int W_;
    int H_;
    int CellW_;
    int CellH_;
    eng::Color3B Color_;
};

/// Always drawn as an outline around the origin; the fill flag is only kept.
class CCircle : public CShape {
public:
    const char* typeName() const override { return "CCircle"; }
    static CCircle* CreateInstance(int r, const eng::Color4B& color, bool fill);
    void SetColor(const eng::Color4B& color) { Color_ = color; }
    void SetFill(bool fill) { Fill_ = fill; }
    void SetR(int r) { R_ = r; }

protected:
    void DrawShape(eng::Renderer& renderer) override;

private:
    CCircle(int r, const eng::Color4B& color, bool fill) : R_(r), Fill_(fill), Color_(color) {}

    int R_;
    bool Fill_;
    eng::Color4B Color_;
};

/// The sides of a rectangle centred on the origin, chosen by a bit mask.
class CFrame : public CShape {
public:
    const char* typeName() const override { return "CFrame"; }
    enum Side { LEFT = 1, TOP = 2, RIGHT = 4, BOTTOM = 8 };

    static CFrame* CreateInstance(int w, int h, int sides, const eng::Color4B& color);
    void SetColor(const eng::Color4B& color) { Color_ = color; }
    void Set(int mask) { Sides_ = mask; }
    void Enable(int mask, bool on) { Sides_ = on ? (Sides_ | mask) : (Sides_ & ~mask); }
    int GetSides() const { return Sides_; }

protected:
    void DrawShape(eng::Renderer& renderer) override;

private:
    CFrame(int w, int h, int sides, const eng::Color4B& color) : W_(w), H_(h), Sides_(sides), Color_(color) {}

    int W_;
    int H_;
    int Sides_;
    eng::Color4B Color_;
};
