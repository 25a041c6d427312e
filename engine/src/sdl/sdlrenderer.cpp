// Drawing with SDL2: the view's frame stretched over the target.
#include "sdlrenderer.h"

#include "eng/scenerunner.h"
#include "eng/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {

// The software device draws an axis-aligned textured quad as a rectangle copy
// and gets a quarter-turned texture wrong. A quad is turned when its left edge
// (top-left `a` to bottom-left `b`) runs along one screen column but not along
// one texture column, or the other way round; moving a corner by a hundredth
// of a pixel sends it down the triangle path, which is exact.
void nudgeIfTurned(const SDL_Vertex& a, SDL_Vertex& b)
{
    if ((a.position.x == b.position.x) != (a.tex_coord.x == b.tex_coord.x))
        b.position.x += 1e-2f;
}

} // namespace

/// The device copy of a texture; it tells its renderer when the texture dies.
struct SdlRenderer::Upload : Texture::DeviceData {
    SdlRenderer* owner;
    SDL_Texture* texture;

    Upload(SdlRenderer* o, SDL_Texture* t) : owner(o), texture(t) {}
    ~Upload() override
    {
        if (owner) {
            owner->uploads_.erase(this);
            SDL_DestroyTexture(texture);
        }
    }
};

SdlRenderer::~SdlRenderer()
{
    dropUploads();
}

void SdlRenderer::bind(SDL_Renderer* device)
{
    dropUploads();
    device_ = device;
}

void SdlRenderer::dropUploads()
{
    // The device may be gone already, so the copies are only disowned here;
    // SDL frees them with their renderer.
    for (Upload* upload : uploads_)
        upload->owner = nullptr;
    uploads_.clear();
}

void SdlRenderer::beginFrame()
{
    Renderer::beginFrame();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(device_, &w, &h);
    // As the runner draws: through the view's design-to-screen transform into
    // its frame (y down), or without a view straight in target pixels, y up.
    const View* view = SceneRunner::instance().getView();
    const Size frame = view ? view->getFrameSize() : Size();
    if (frame.width > 0 && frame.height > 0) {
        toTarget_ = {float(w) / frame.width, 0, 0, float(h) / frame.height, 0, 0};
    } else {
        toTarget_ = {1, 0, 0, -1, 0, float(h)};
    }
}

SDL_FPoint SdlRenderer::toPixels(Vec2 p) const
{
    const Vec2 q = toTarget_.apply(p);
    return {q.x, q.y};
}

void SdlRenderer::clear()
{
    SDL_SetRenderDrawColor(device_, 0, 0, 0, 255);
    SDL_RenderClear(device_);
}

void SdlRenderer::present()
{
    SDL_RenderPresent(device_);
}

SDL_Texture* SdlRenderer::deviceTexture(const Texture* texture)
{
    auto* upload = dynamic_cast<Upload*>(texture->deviceData());
    if (upload && upload->owner == this)
        return upload->texture;
    const Image& image = texture->image();
    const bool alpha = image.hasAlpha();
    SDL_Texture* t = SDL_CreateTexture(device_, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24,
                                       SDL_TEXTUREACCESS_STATIC, image.width(), image.height());
    if (!t || SDL_UpdateTexture(t, nullptr, image.data(), image.width() * bytesPerPixel(image.format())) != 0) {
        std::fprintf(stderr, "Renderer: cannot upload a %dx%d texture: %s\n", image.width(), image.height(),
                     SDL_GetError());
        if (t)
            SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto owned = std::make_unique<Upload>(this, t);
    uploads_.insert(owned.get());
    texture->setDeviceData(std::move(owned));
    return t;
}

SDL_Vertex SdlRenderer::toDevice(const Vertex& v) const
{
    return {toPixels(v.position), {v.color.r, v.color.g, v.color.b, v.color.a}, {v.texCoord.x, v.texCoord.y}};
}

void SdlRenderer::drawQuads(const Texture* texture, const Quad* quads, size_t count)
{
    SDL_Texture* t = deviceTexture(texture);
    if (!t)
        return;
    vertices_.clear();
    indices_.clear();
    for (size_t q = 0; q < count; ++q)
        addQuad(quads[q]);
    SDL_RenderGeometry(device_, t, vertices_.data(), int(vertices_.size()), indices_.data(), int(indices_.size()));
}

void SdlRenderer::addQuad(const Quad& quad)
{
    // The software device overflows on large textured triangles, so big quads
    // are cut into tiles of at most kTile pixels a side.
    constexpr float kTile = 256;
    const SDL_FPoint tl = toPixels(quad.corners[0].position), bl = toPixels(quad.corners[1].position),
                     tr = toPixels(quad.corners[2].position);
    const float across = std::hypot(tr.x - tl.x, tr.y - tl.y), down = std::hypot(bl.x - tl.x, bl.y - tl.y);
    addTiles(quad, std::max(1, int(std::ceil(across / kTile))), std::max(1, int(std::ceil(down / kTile))));
}

void SdlRenderer::addTiles(const Quad& quad, int across, int down)
{
    const Vertex& tl = quad.corners[0];
    const Vertex& bl = quad.corners[1];
    const Vertex& tr = quad.corners[2];
    const int base = int(vertices_.size());
    for (int j = 0; j <= down; ++j) {
        for (int i = 0; i <= across; ++i) {
            const float s = float(i) / float(across), t = float(j) / float(down);
            Vertex v = tl;  // one colour for the whole quad
            v.position = tl.position + (tr.position - tl.position) * s + (bl.position - tl.position) * t;
            v.texCoord = tl.texCoord + (tr.texCoord - tl.texCoord) * s + (bl.texCoord - tl.texCoord) * t;
            vertices_.push_back(toDevice(v));
        }
    }
    for (int j = 0; j < down; ++j) {
        for (int i = 0; i < across; ++i) {
            const int a = base + j * (across + 1) + i, b = a + across + 1;  // b is below a
            indices_.insert(indices_.end(), {a, b, a + 1, b + 1, a + 1, b});
            nudgeIfTurned(vertices_[size_t(a)], vertices_[size_t(b)]);
        }
    }
}

void SdlRenderer::drawTriangles(const Vertex* vertices, size_t count, const int* indices, size_t indexCount)
{
    vertices_.clear();
    for (size_t i = 0; i < count; ++i)
        vertices_.push_back(toDevice(vertices[i]));
    SDL_RenderGeometry(device_, nullptr, vertices_.data(), int(count), indices, int(indexCount));
}

void SdlRenderer::drawLineStrip(const Vec2* points, size_t count, Color4B color)
{
    points_.resize(count);
    for (size_t i = 0; i < count; ++i)
        points_[i] = toPixels(points[i]);
    SDL_SetRenderDrawBlendMode(device_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(device_, color.r, color.g, color.b, color.a);
    SDL_RenderDrawLinesF(device_, points_.data(), int(count));
}

} // namespace eng
