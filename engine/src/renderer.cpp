// The frame's queue, matrix stack and primitives; devices draw what it hands on.
#include "eng/renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

constexpr float kPi = 3.14159265358979f;

Color4B toColor4B(Color4F c)
{
    const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void Renderer::beginFrame()
{
    commands_.clear();
    quads_.clear();
    custom_.clear();
    stack_.assign(1, AffineTransform::identity());
    drawColor_ = Color4F{};
    drawCalls_ = 0;
}

void Renderer::endFrame()
{
    if (!rasterising_)
        return;
    clear();
    std::stable_sort(commands_.begin(), commands_.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    for (const Command& command : commands_)
        run(command);
    present();
}

void Renderer::addQuad(const Texture* texture, const Quad& quad, float globalZ)
{
    assert(texture && "Renderer: a quad needs a texture");
    if (commands_.empty() || commands_.back().count == 0 || commands_.back().texture != texture ||
        commands_.back().globalZ != globalZ)
        commands_.push_back({globalZ, texture, quads_.size(), 0});
    quads_.push_back(quad);
    ++commands_.back().count;
}

void Renderer::addCustomCommand(const CustomCommand& command)
{
    assert(command.func && "Renderer: a custom command needs a function");
    commands_.push_back({command.globalZ, nullptr, custom_.size(), 0});
    custom_.push_back(command);
}

void Renderer::run(const Command& command)
{
    if (command.count == 0) {
        custom_[command.first].func(*this);
        return;
    }
    drawQuads(command.texture, &quads_[command.first], command.count);
    ++drawCalls_;
}

void Renderer::pushMatrix()
{
    stack_.push_back(stack_.back());
}

void Renderer::loadMatrix(const AffineTransform& transform)
{
    stack_.back() = transform;
}

void Renderer::popMatrix()
{
    assert(stack_.size() > 1 && "Renderer: popMatrix without pushMatrix");
    stack_.pop_back();
}

void Renderer::drawLine(Vec2 from, Vec2 to)
{
    const Vec2 points[2] = {matrix().apply(from), matrix().apply(to)};
    drawLineStrip(points, 2, toColor4B(drawColor_));
    ++drawCalls_;
}

void Renderer::drawSolidPoly(const Vec2* points, size_t count, Color4F color)
{
    if (count < 3)
        return;
    const Color4B c = toColor4B(color);
    scratch_.clear();
    for (size_t i = 0; i < count; ++i)
        scratch_.push_back({matrix().apply(points[i]), c, {}});
    fan_.clear();
    for (int i = 1; i + 1 < static_cast<int>(count); ++i)
        fan_.insert(fan_.end(), {0, i, i + 1});
    drawTriangles(scratch_.data(), scratch_.size(), fan_.data(), fan_.size());
    ++drawCalls_;
}

void Renderer::drawCircle(Vec2 center, float radius, float angle, unsigned segments, bool lineToCenter)
{
    if (segments == 0)
        return;
    points_.clear();
    const float step = 2 * kPi / static_cast<float>(segments);
    for (unsigned i = 0; i <= segments; ++i) {
        const float a = angle + step * static_cast<float>(i);
        points_.push_back(matrix().apply({center.x + radius * std::cos(a), center.y + radius * std::sin(a)}));
    }
    if (lineToCenter)
        points_.push_back(matrix().apply(center));
    drawLineStrip(points_.data(), points_.size(), toColor4B(drawColor_));
    ++drawCalls_;
}

} // namespace eng
