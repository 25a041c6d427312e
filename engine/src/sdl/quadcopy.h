// A textured quad as one SDL copy, when it is one: the texels it shows, where
// they land, turned and mirrored how, and cut to the target.
#pragma once

#include "eng/renderer.h"

#include <SDL.h>

namespace eng {

/// What SDL_RenderCopyEx needs to draw a quad; `angle` is clockwise degrees
/// about the centre of `dst`, applied after `flip`.
struct QuadCopy {
    SDL_Rect src{};
    SDL_Rect dst{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
};

/// The corners in target pixels (y down), in the quad's order.
struct PixelQuad {
    SDL_FPoint tl, bl, tr, br;
};

/// Fills `copy` for a quad whose corners are a rectangle (any angle, any
/// scale, mirrored or not) and whose texture corners are an upright or
/// quarter-turned rectangle of whole texels of a `texW` x `texH` texture;
/// false for anything else (skewed or perspective-like quads).
bool quadAsCopy(const PixelQuad& at, const Quad& quad, int texW, int texH, QuadCopy& copy);

/// Cuts an unturned copy (angle 0) to the `targetW` x `targetH` target at
/// whole texels; false when nothing of it is left on the target.
bool clipToTarget(QuadCopy& copy, int targetW, int targetH);

} // namespace eng
