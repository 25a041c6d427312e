// The textured quad both label kinds draw: a rectangle of the node's space
// showing a rectangle of texture pixels, tinted by the node.
#pragma once

#include "eng/node.h"
#include "eng/renderer.h"
#include "eng/texture.h"

namespace eng {

/// `area` in the node's space (y up); `pixels` in the texture (y from the top row).
inline Quad labelQuad(const AffineTransform& world, const Rect& area, const Texture& texture, const Rect& pixels,
                      Color4B tint)
{
    const float w = static_cast<float>(texture.pixelsWide()), h = static_cast<float>(texture.pixelsHigh());
    const float u0 = pixels.minX() / w, u1 = pixels.maxX() / w;
    const float v0 = pixels.minY() / h, v1 = pixels.maxY() / h;
    auto corner = [&](float x, float y, float u, float v) { return Vertex{world.apply({x, y}), tint, {u, v}}; };
    return Quad{{corner(area.minX(), area.maxY(), u0, v0), corner(area.minX(), area.minY(), u0, v1),
                 corner(area.maxX(), area.maxY(), u1, v0), corner(area.maxX(), area.minY(), u1, v1)}};
}

/// The node's colour with its opacity.
inline Color4B tintOf(const Node& node)
{
    const Color3B c = node.getColor();
    return {c.r, c.g, c.b, node.getOpacity()};
}

} // namespace eng
