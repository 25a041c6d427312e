// Points, sizes, rectangles, colours and 2D affine transforms in design units.
#pragma once

#include <cstdint>

namespace eng {

// Plain value types for 2D work, with no heap storage or shared state. Points, sizes and
// rectangles compare component by component with exact float equality, so results that differ only
// by rounding count as different. Transforms map points, combine by multiplication and can be
// inverted to map a point back.
struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2& operator+=(Vec2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Vec2 o) const { return !(*this == o); }
};

struct Size {
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(Size o) const { return !(*this == o); }
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    /// Edges included on every side.
    constexpr bool containsPoint(Vec2 p) const
    {
        // A zero-sized rectangle still contains its origin, while a negative width or height
        // contains nothing. Rectangles that share an edge both contain the points on it.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

/// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The transform that applies `inner` first, then this one.
    constexpr AffineTransform operator*(const AffineTransform& inner) const
    {
        // Order matters: a shift by 10 in x times a scale by 2 takes (1, 0) to (12, 0), but the
        // scale times the shift takes it to (22, 0).
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
                b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    AffineTransform inverted() const
    {
        const float det = a * d - b * c;
        // A transform that flattens an axis, such as a scale of 0, has no inverse; the identity
        // comes back instead of a division by zero.
        if (det == 0)
            return {};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset is undone through the inverted matrix: scale 2 with tx 10 gives scale 0.5
        // with tx -5, so 12 maps back to 1.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

} // namespace eng
