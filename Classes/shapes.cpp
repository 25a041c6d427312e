// Drawing of the plain shapes and the grid's hit test.
#include "shapes.h"

namespace {

// Draws plain coloured shapes and tells which grid cell a point falls in. draw only queues a
// command; when the renderer runs it, OnDraw loads the node's transform and calls DrawShape, which
// can therefore use local coordinates. Rectangles, circles and frames are centred on the local
// origin, while a grid starts there.
eng::Color4F ToFloat(const eng::Color4B& c)
{
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Integer half, truncated toward zero.
float Half(int n)
{
    // 5 gives 2, so a rectangle 5 wide is drawn from -2 to 2, the same as one 4 wide.
    return static_cast<float>(n / 2);
}

} // namespace

void CShape::draw(eng::Renderer& renderer, const eng::AffineTransform& world)
{
    // Drawn at global z 0, like every node here, so tree order decides.
    Command_.init(0);
    // The transform is copied for use when the command runs, but the shape is held by a bare
    // pointer and must still exist then.
    Command_.func = [this, world](eng::Renderer& r) { OnDraw(r, world); };
    renderer.addCustomCommand(Command_);
}

void CShape::OnDraw(eng::Renderer& renderer, const eng::AffineTransform& world)
{
    renderer.pushMatrix();
    renderer.loadMatrix(world);
    DrawShape(renderer);
    renderer.popMatrix();
}

CLine* CLine::CreateInstance(const eng::Vec2& from, const eng::Vec2& to, const eng::Color4B& color, int width)
{
    auto* line = new CLine(from, to, color, width);
    return eng::autoreleasedOrNull(line, line->init());
}

void CLine::DrawShape(eng::Renderer& renderer)
{
    renderer.setDrawColor(ToFloat(Color_));
    // At width 1 Half gives 0 and the band below would have no area, so a plain line is drawn.
    if (Width_ == 1) {
        renderer.drawLine(From_, To_);
        return;
    }
    const eng::Vec2 h(Half(Width_), Half(Width_));
    const eng::Vec2 band[] = {From_ - h, From_ + h, To_ + h, To_ - h};
    renderer.drawSolidPoly(band, 4, ToFloat(Color_));
}

CRect* CRect::CreateInstance(int w, int h, const eng::Color4B& color, bool fill)
{
    auto* rect = new CRect(w, h, color, fill);
    return eng::autoreleasedOrNull(rect, rect->init());
}

void CRect::DrawShape(eng::Renderer& renderer)
{
    const float hw = Half(W_), hh = Half(H_);
    const eng::Vec2 corners[] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
    eng::Color4B color = Color_; // fades with the node
    color.a = static_cast<uint8_t>(color.a * getOpacity() / 255);
    renderer.setDrawColor(ToFloat(color));
    renderer.drawSolidPoly(corners, 4, ToFloat(color));
}

CGrid* CGrid::CreateInstance(int w, int h, int cellW, int cellH, const eng::Color3B& color)
{
    auto* grid = new CGrid(w, h, cellW, cellH, color);
    return eng::autoreleasedOrNull(grid, grid->init());
}

void CGrid::DrawShape(eng::Renderer& renderer)
{
    renderer.setDrawColor(ToFloat({Color_.r, Color_.g, Color_.b, 160}));
    // Lines step from 0 by the cell size: a width of 100 with cells of 30 gets lines at 0, 30, 60
    // and 90, none at 100.
    const float w = static_cast<float>(W_), h = static_cast<float>(H_);
    // A cell size below 1 would never reach the far side.
    for (int x = 0; CellW_ > 0 && x <= W_; x += CellW_)
        renderer.drawLine({static_cast<float>(x), 0}, {static_cast<float>(x), h});
    for (int y = 0; CellH_ > 0 && y <= H_; y += CellH_)
        renderer.drawLine({0, static_cast<float>(y)}, {w, static_cast<float>(y)});
}

bool CGrid::IsIn(const eng::Vec2& p, int* column, int* row) const
{
    // The point must be in the same coordinates as the grid's position; scale and rotation are not
    // considered.
    const eng::Vec2 d = p - getPosition();
    const int x = static_cast<int>(d.x), y = static_cast<int>(d.y);
    if (x < 0 || x >= W_ || y < 0 || y >= H_)
        return false;
    // The cell is written only when both pointers are given; otherwise the result is still true.
    // With cells of 30, x = 95 gives column 3.
    if (column && row && CellW_ > 0 && CellH_ > 0) {
        *column = x / CellW_;
        *row = y / CellH_;
    }
    return true;
}

CCircle* CCircle::CreateInstance(int r, const eng::Color4B& color, bool fill)
{
    auto* circle = new CCircle(r, color, fill);
    return eng::autoreleasedOrNull(circle, circle->init());
}

void CCircle::DrawShape(eng::Renderer& renderer)
{
    renderer.setDrawColor(ToFloat(Color_));
    renderer.drawCircle({0, 0}, static_cast<float>(R_), 3.14f, 400, false);
}

CFrame* CFrame::CreateInstance(int w, int h, int sides, const eng::Color4B& color)
{
    auto* frame = new CFrame(w, h, sides, color);
    return eng::autoreleasedOrNull(frame, frame->init());
}

void CFrame::DrawShape(eng::Renderer& renderer)
{
    const float hw = Half(W_), hh = Half(H_);
    renderer.setDrawColor(ToFloat(Color_));
    // Each side is tested on its own, so LEFT | TOP draws two lines meeting at (-hw, hh), and 0
    // draws nothing.
    if (Sides_ & LEFT)
        renderer.drawLine({-hw, -hh}, {-hw, hh});
    if (Sides_ & RIGHT)
        renderer.drawLine({hw, -hh}, {hw, hh});
    if (Sides_ & TOP)
        renderer.drawLine({-hw, hh}, {hw, hh});
    if (Sides_ & BOTTOM)
        renderer.drawLine({-hw, -hh}, {hw, -hh});
}
