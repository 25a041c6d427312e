// Turning a quad into one SDL copy: SDL's own rectangle copies are its fast
// and texel-exact path, so whatever is a rectangle is drawn as one.
#include "quadcopy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

namespace {

constexpr float kCornerSlack = 1e-2f; // pixels the transforms' rounding may move a corner
constexpr float kSquareSlack = 1e-4f; // cosine of the corner angle still taken as square
constexpr float kTexelSlack = 1e-6f;  // texture coordinates taken as one row or column
constexpr double kAngleSlack = 1e-3;  // degrees taken as a whole quarter turn
constexpr double kDegrees = 180 / 3.14159265358979323846;

SDL_FPoint operator+(SDL_FPoint a, SDL_FPoint b)
{
    return {a.x + b.x, a.y + b.y};
}
SDL_FPoint operator-(SDL_FPoint a, SDL_FPoint b)
{
    return {a.x - b.x, a.y - b.y};
}
SDL_FPoint operator*(SDL_FPoint a, float s)
{
    return {a.x * s, a.y * s};
}
float dot(SDL_FPoint a, SDL_FPoint b)
{
    return a.x * b.x + a.y * b.y;
}
float cross(SDL_FPoint a, SDL_FPoint b)
{
    return a.x * b.y - a.y * b.x;
}
float length(SDL_FPoint a)
{
    return std::hypot(a.x, a.y);
}
int nearest(double v)
{
    return int(std::lround(v));
}

bool isRectangle(const PixelQuad& at)
{
    const SDL_FPoint across = at.tr - at.tl, down = at.bl - at.tl, far = at.tr + down;
    if (std::abs(far.x - at.br.x) > kCornerSlack || std::abs(far.y - at.br.y) > kCornerSlack)
        return false;
    return std::abs(dot(across, down)) <= kSquareSlack * length(across) * length(down);
}

// The whole texels between texture coordinates `from` and `from + extent`:
// SDL would truncate, so a coordinate a rounding error short of a texel edge
// would lose that texel.
bool texelSpan(float from, float extent, int size, int& first, int& count)
{
    first = nearest(double(std::min(from, from + extent)) * size);
    count = nearest(double(std::max(from, from + extent)) * size) - first;
    return count > 0;
}

// Half a turn is both mirrorings, which SDL copies without rotating.
void foldHalfTurn(QuadCopy& copy)
{
    const double quarters = std::round(copy.angle / 90);
    if (std::abs(copy.angle - quarters * 90) < kAngleSlack)
        copy.angle = quarters * 90;
    if (copy.angle < 0)
        copy.angle += 360;
    if (copy.angle == 180) {
        copy.angle = 0;
        copy.flip = SDL_RendererFlip(copy.flip ^ (SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
    }
}

// Cuts one axis of a copy (pixels `at` to `at + size` showing `count` texels
// from `first`) to 0..limit, at whole texels so the rest keeps its sampling.
bool clipSpan(int& at, int& size, int& first, int& count, int limit, bool mirrored)
{
    const int cutLow = std::max(0, -at), cutHigh = std::max(0, at + size - limit);
    if (cutLow == 0 && cutHigh == 0)
        return true;
    if (cutLow + cutHigh >= size)
        return false;
    const int hideLow = int(int64_t(cutLow) * count / size), hideHigh = int(int64_t(cutHigh) * count / size);
    const double pixelsPerTexel = double(size) / count;
    const int low = at + nearest(hideLow * pixelsPerTexel), high = at + size - nearest(hideHigh * pixelsPerTexel);
    first += mirrored ? hideHigh : hideLow;
    count -= hideLow + hideHigh;
    at = low;
    size = high - low;
    return count > 0 && size > 0;
}

} // namespace

bool quadAsCopy(const PixelQuad& at, const Quad& quad, int texW, int texH, QuadCopy& copy)
{
    if (!isRectangle(at))
        return false;
    const Vec2 t0 = quad.corners[0].texCoord;
    const Vec2 tAcross = quad.corners[2].texCoord - t0, tDown = quad.corners[1].texCoord - t0;
    const auto flat = [](float d) { return std::abs(d) <= kTexelSlack; };
    const bool upright = flat(tAcross.y) && flat(tDown.x), turned = flat(tAcross.x) && flat(tDown.y);
    if (upright == turned)
        return false;
    const float du = upright ? tAcross.x : tDown.x, dv = upright ? tDown.y : tAcross.y;
    if (!texelSpan(t0.x, du, texW, copy.src.x, copy.src.w) || !texelSpan(t0.y, dv, texH, copy.src.y, copy.src.h))
        return false;
    // Where the texture's rows (u) and columns (v) run on the target: SDL
    // turns the copy clockwise by `angle`, after mirroring its rows.
    const SDL_FPoint across = at.tr - at.tl, down = at.bl - at.tl;
    const SDL_FPoint alongU = (upright ? across : down) * (du < 0 ? -1.f : 1.f);
    const SDL_FPoint alongV = (upright ? down : across) * (dv < 0 ? -1.f : 1.f);
    copy.angle = std::atan2(double(-alongV.x), double(alongV.y)) * kDegrees;
    copy.flip = cross(alongU, alongV) < 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    foldHalfTurn(copy);
    const SDL_FPoint centre = at.tl + (across + down) * 0.5f;
    const double w = length(alongU), h = length(alongV);
    const int left = nearest(centre.x - w / 2), top = nearest(centre.y - h / 2);
    copy.dst = {left, top, nearest(centre.x + w / 2) - left, nearest(centre.y + h / 2) - top};
    return true;
}

bool clipToTarget(QuadCopy& copy, int targetW, int targetH)
{
    return copy.dst.w > 0 && copy.dst.h > 0 &&
           clipSpan(copy.dst.x, copy.dst.w, copy.src.x, copy.src.w, targetW, copy.flip & SDL_FLIP_HORIZONTAL) &&
           clipSpan(copy.dst.y, copy.dst.h, copy.src.y, copy.src.h, targetH, copy.flip & SDL_FLIP_VERTICAL);
}

} // namespace eng
