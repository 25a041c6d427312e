// The frame's queue, matrix stack and primitives, recorded as the frame's
// picture; devices draw what it hands on, when it differs from the last.
#include "eng/renderer.h"

#include "eng/texture.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace eng {

// Gathers a frame's quads and custom functions as commands, turns them into a picture of device
// calls and draws it only when needed. Callers queue between beginFrame and endFrame; endFrame
// sorts, records, compares the result with shown_ and passes it to draw, which leaves out hidden
// quads. Custom functions run during that recording, and their primitives append straight to
// picture_. Since endFrame clears picture_ first, primitives called earlier in the frame are lost.
constexpr float kPi = 3.14159265358979f;

// Clamps before scaling, so 1.2 gives 255 rather than wrapping, and rounds to nearest: 0.5 becomes
// 127.5, then 128.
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
    // One matrix is always at the bottom, so the top can be read without a push.
    stack_.assign(1, AffineTransform::identity());
    drawColor_ = Color4F{};
    drawCalls_ = 0;
}

void Renderer::endFrame()
{
    drew_ = false;
    if (!rasterising_)
        return;
    // Stable, so commands with equal globalZ keep the order they were queued in.
    std::stable_sort(commands_.begin(), commands_.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    picture_.clear();
    for (const Command& command : commands_)
        record(command);
    // On this return shown_ still holds what was last drawn, so the next frame is compared with
    // the right picture.
    if (!everyFrame_ && !needsDrawing())
        return;
    draw(picture_);
    // Swapping instead of copying also hands the old picture's buffers to the next frame for
    // reuse.
    std::swap(shown_, picture_);
    drawAsked_ = false;
    drew_ = true;
}

bool Renderer::needsDrawing() const
{
    return drawAsked_ || !(picture_ == shown_);
}

void Renderer::addQuad(const Texture* texture, const Quad& quad, float globalZ)
{
    assert(texture && "Renderer: a quad needs a texture");
    if (!rasterising_)
        return;
    if (commands_.empty() || commands_.back().count == 0 || commands_.back().texture != texture ||
        commands_.back().globalZ != globalZ)
        commands_.push_back({globalZ, texture, quads_.size(), 0});
    quads_.push_back(quad);
    ++commands_.back().count;
}

void Renderer::addCustomCommand(const CustomCommand& command)
{
    assert(command.func && "Renderer: a custom command needs a function");
    if (!rasterising_)
        return;
    commands_.push_back({command.globalZ, nullptr, custom_.size(), 0});
    custom_.push_back(command);
}

void Renderer::record(const Command& command)
{
    if (command.count == 0) {
        custom_[command.first].func(*this); // its primitives record themselves
        return;
    }
    // The quads are copied in sorted order, so the picture's own indexes follow drawing order. The
    // texture's version is noted now, for the comparison with the shown picture.
    Picture& p = picture_;
    p.calls.push_back(
        {DeviceCall::Quads, {}, command.texture, command.texture->version(), p.quads.size(), command.count, 0, 0});
    p.quads.insert(p.quads.end(), quads_.begin() + long(command.first),
                   quads_.begin() + long(command.first + command.count));
}

void Renderer::draw(const Picture& p)
{
    // Must come before the loop, as drawShownQuads reads the flags it sets.
    findHidden(p);
    clear();
    for (const DeviceCall& call : p.calls) {
        switch (call.kind) {
        case DeviceCall::Quads: drawShownQuads(p, call); continue; // counts its own call
        case DeviceCall::Triangles:
            drawTriangles(&p.vertices[call.first], call.count, &p.indices[call.firstIndex], call.indexCount);
            break;
        case DeviceCall::LineStrip: drawLineStrip(&p.points[call.first], call.count, call.color); break;
        }
        ++drawCalls_;
    }
    present();
}

namespace {

// The upright box around all four corners. For a turned quad it is larger than the quad, which can
// only make the hidden test more cautious.
Rect boundsOf(const Quad& q)
{
    Vec2 lo = q.corners[0].position, hi = lo;
    for (const Vertex& v : q.corners) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool isClear(const Quad& q)
{
    return std::all_of(std::begin(q.corners), std::end(q.corners), [](const Vertex& v) { return v.color.a == 0; });
}

// Sides along the axes, every texel opaque, at full opacity: what lies below
// does not show through anywhere inside it.
bool isOpaqueUpright(const Quad& q, const Texture& texture)
{
    const Vertex* c = q.corners; // top-left, bottom-left, top-right, bottom-right
    const bool upright = c[0].position.x == c[1].position.x && c[2].position.x == c[3].position.x &&
                         c[0].position.y == c[2].position.y && c[1].position.y == c[3].position.y;
    return upright && !texture.hasAlpha() && std::all_of(c, c + 4, [](const Vertex& v) { return v.color.a == 255; });
}

// With a unit to spare on every side, as devices round the edges of copies
// and of triangles differently.
bool isInside(const Rect& inner, const Rect& outer)
{
    // Against a cover from 0 to 100, a quad from 1 to 99 is inside but one from 0 to 100 is not.
    constexpr float kSpare = 1;
    return inner.minX() >= outer.minX() + kSpare && inner.maxX() <= outer.maxX() - kSpare &&
           inner.minY() >= outer.minY() + kSpare && inner.maxY() <= outer.maxY() - kSpare;
}

} // namespace

// Blending what will be covered, or what is clear, changes no pixel and
// costs a software target the most: such quads are left out. Later quads
// are drawn over earlier ones, so the covers are gathered from the end.
void Renderer::findHidden(const Picture& p)
{
    hidden_.assign(p.quads.size(), false);
    covers_.clear();
    hiddenQuads_ = 0;
    for (auto call = p.calls.rbegin(); call != p.calls.rend(); ++call) {
        if (call->kind != DeviceCall::Quads)
            continue;
        // Tests i before decrementing it, so the unsigned index stops at first without wrapping,
        // even when first is 0.
        for (size_t i = call->first + call->count; i-- > call->first;) {
            const Quad& q = p.quads[i];
            const Rect bounds = boundsOf(q);
            // covers_ holds only quads drawn later than this one, because the walk runs backwards.
            hidden_[i] = isClear(q) || std::any_of(covers_.begin(), covers_.end(),
                                                   [&](const Rect& cover) { return isInside(bounds, cover); });
            if (hidden_[i])
                ++hiddenQuads_;
            else if (isOpaqueUpright(q, *call->texture))
                covers_.push_back(bounds);
        }
    }
}

void Renderer::drawShownQuads(const Picture& p, const DeviceCall& call)
{
    const Quad* quads = &p.quads[call.first];
    size_t count = call.count;
    const auto firstHidden = hidden_.begin() + long(call.first);
    // With nothing hidden, the usual pointer into the picture serves and no quad is copied.
    if (std::find(firstHidden, firstHidden + long(count), true) != firstHidden + long(count)) {
        shownQuads_.clear();
        for (size_t i = 0; i < call.count; ++i)
            if (!hidden_[call.first + i])
                shownQuads_.push_back(quads[i]);
        quads = shownQuads_.data();
        count = shownQuads_.size();
    }
    // A batch hidden entirely reaches no device and is not counted as a draw call.
    if (count == 0)
        return;
    drawQuads(call.texture, quads, count);
    ++drawCalls_;
}

void Renderer::Picture::clear()
{
    calls.clear();
    quads.clear();
    vertices.clear();
    indices.clear();
    points.clear();
}

namespace {

// Pictures compare by their bytes: equal bytes draw equal pixels.
static_assert(std::is_trivially_copyable<Quad>::value && sizeof(Quad) == 4 * (2 * 8 + 4),
              "a quad's bytes are its corners, without padding");

// Values that are equal but differ in bytes, such as 0 and -0, count as different; that costs one
// extra drawing, never a stale screen. Empty vectors skip memcmp, as their data may be null.
template <class T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

} // namespace

bool Renderer::Picture::operator==(const Picture& o) const
{
    // Calls are compared field by field, with the texture judged by its version: a new version
    // forces drawing even if the quads are the same.
    const auto sameCall = [](const DeviceCall& a, const DeviceCall& b) {
        return a.kind == b.kind && a.textureVersion == b.textureVersion && a.first == b.first && a.count == b.count &&
               a.firstIndex == b.firstIndex && a.indexCount == b.indexCount &&
               std::memcmp(&a.color, &b.color, sizeof a.color) == 0;
    };
    return std::equal(calls.begin(), calls.end(), o.calls.begin(), o.calls.end(), sameCall) &&
           sameBytes(quads, o.quads) && sameBytes(vertices, o.vertices) && sameBytes(indices, o.indices) &&
           sameBytes(points, o.points);
}

// Copies the top, so changes made after the push are undone by popMatrix.
void Renderer::pushMatrix()
{
    stack_.push_back(stack_.back());
}

// Replaces the top matrix without multiplying it by the one below.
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
    Picture& p = picture_;
    // The call is added before its points, so points.size() is still the index of the first.
    p.calls.push_back({DeviceCall::LineStrip, toColor4B(drawColor_), nullptr, 0, p.points.size(), 2, 0, 0});
    p.points.insert(p.points.end(), {matrix().apply(from), matrix().apply(to)});
}

void Renderer::drawSolidPoly(const Vec2* points, size_t count, Color4F color)
{
    if (count < 3)
        return;
    const Color4B c = toColor4B(color);
    Picture& p = picture_;
    p.calls.push_back(
        {DeviceCall::Triangles, {}, nullptr, 0, p.vertices.size(), count, p.indices.size(), 3 * (count - 2)});
    for (size_t i = 0; i < count; ++i)
        p.vertices.push_back({matrix().apply(points[i]), c, {}});
    // A fan around point 0: five points give 0-1-2, 0-2-3 and 0-3-4, hence 3 * (count - 2)
    // indices. They count from the call's own first vertex, which is where draw points the device.
    for (int i = 1; i + 1 < static_cast<int>(count); ++i)
        p.indices.insert(p.indices.end(), {0, i, i + 1});
}

void Renderer::drawCircle(Vec2 center, float radius, float angle, unsigned segments, bool lineToCenter)
{
    if (segments == 0)
        return;
    Picture& p = picture_;
    const size_t first = p.points.size();
    const float step = 2 * kPi / static_cast<float>(segments);
    // Runs one past segments to repeat the starting point and close the strip: 4 segments give 5
    // points, or 6 with the line to the center.
    for (unsigned i = 0; i <= segments; ++i) {
        const float a = angle + step * static_cast<float>(i);
        p.points.push_back(matrix().apply({center.x + radius * std::cos(a), center.y + radius * std::sin(a)}));
    }
    if (lineToCenter)
        p.points.push_back(matrix().apply(center));
    p.calls.push_back({DeviceCall::LineStrip, toColor4B(drawColor_), nullptr, 0, first, p.points.size() - first, 0, 0});
}

} // namespace eng
