// Drawing with SDL2: the view's frame stretched over the target.
#include "sdlrenderer.h"

#include "eng/scenerunner.h"
#include "eng/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {

// An opaque texture drawn at full opacity needs no blending, which costs a
// software target several times a plain copy.
SDL_BlendMode blendFor(const Texture* texture, Color4B color)
{
    return texture->hasAlpha() || color.a != 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
}

bool supports(SDL_Renderer* device, Uint32 format)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(device, &info) != 0)
        return false;
    return std::find(info.texture_formats, info.texture_formats + info.num_texture_formats, format) !=
           info.texture_formats + info.num_texture_formats;
}

// For a device without 3-byte pixels SDL widens them to XRGB8888 (the first
// opaque format its software and GL renderers list) through its general
// converter, into a whole second copy; widened here a band of rows at a time,
// into a buffer that stays in cache, they reach the same texture sooner.
bool uploadWidened(SDL_Texture* texture, const Image& image)
{
    constexpr int kBandRows = 16;
    const int w = image.width();
    std::vector<Uint32> band(static_cast<size_t>(w) * kBandRows);
    for (int top = 0; top < image.height(); top += kBandRows) {
        const int rows = std::min(kBandRows, image.height() - top);
        const unsigned char* p = image.data() + static_cast<size_t>(top) * w * 3;
        for (size_t i = 0, n = static_cast<size_t>(w) * rows; i < n; ++i, p += 3)
            band[i] = 0xFF000000u | Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | p[2];
        const SDL_Rect rect{0, top, w, rows};
        if (SDL_UpdateTexture(texture, &rect, band.data(), w * 4) != 0)
            return false;
    }
    return true;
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
    setNeedsDrawing(); // a new device shows nothing yet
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
    // The viewport: a window draws into its letterbox, an offscreen target everywhere.
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_RenderGetViewport(device_, &viewport);
    const int w = viewport.w, h = viewport.h;
    targetW_ = w;
    targetH_ = h;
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
    if (texture->deviceData())
        texture->setDeviceData(nullptr); // a copy on a device since lost: pixels dropped for it are made again
    const Image* image = texture->image();
    if (!image)
        return nullptr; // its file could not be read again
    const bool widen =
        !image->hasAlpha() && !supports(device_, SDL_PIXELFORMAT_RGB24) && supports(device_, SDL_PIXELFORMAT_RGB888);
    const Uint32 format = image->hasAlpha() ? SDL_PIXELFORMAT_RGBA32
                          : widen           ? SDL_PIXELFORMAT_RGB888
                                            : SDL_PIXELFORMAT_RGB24;
    SDL_Texture* t = SDL_CreateTexture(device_, format, SDL_TEXTUREACCESS_STATIC, image->width(), image->height());
    const bool uploaded = t && (widen ? uploadWidened(t, *image)
                                      : SDL_UpdateTexture(t, nullptr, image->data(),
                                                          image->width() * bytesPerPixel(image->format())) == 0);
    if (!uploaded) {
        std::fprintf(stderr, "Renderer: cannot upload a %dx%d texture: %s\n", image->width(), image->height(),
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
    for (size_t q = 0; q < count; ++q) {
        const Quad& quad = quads[q];
        const Color4B color = quad.corners[0].color; // one colour for the whole quad
        const PixelQuad at{toPixels(quad.corners[0].position), toPixels(quad.corners[1].position),
                           toPixels(quad.corners[2].position), toPixels(quad.corners[3].position)};
        QuadCopy c;
        if (!quadAsCopy(at, quad, texture->pixelsWide(), texture->pixelsHigh(), c)) {
            addTriangles(t, quad, blendFor(texture, color));
            continue;
        }
        flushTriangles(t);
        if (c.angle == 0) {
            if (clipToTarget(c, targetW_, targetH_))
                copy(t, c, color, blendFor(texture, color));
        } else if (c.dst.w > 0 && c.dst.h > 0) {
            // A turned copy leaves its corners empty: only blending keeps them
            // so (and SDL turns a blended copy faster).
            copy(t, c, color, SDL_BLENDMODE_BLEND);
        }
    }
    flushTriangles(t);
}

void SdlRenderer::copy(SDL_Texture* texture, const QuadCopy& c, Color4B color, SDL_BlendMode blend)
{
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
        SDL_RenderCopy(device_, texture, &c.src, &c.dst);
    else
        SDL_RenderCopyEx(device_, texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
}

void SdlRenderer::addTriangles(SDL_Texture* texture, const Quad& quad, SDL_BlendMode blend)
{
    if (blend != triangleBlend_) {
        flushTriangles(texture);
        triangleBlend_ = blend;
    }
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
            Vertex v = tl;
            v.position = tl.position + (tr.position - tl.position) * s + (bl.position - tl.position) * t;
            v.texCoord = tl.texCoord + (tr.texCoord - tl.texCoord) * s + (bl.texCoord - tl.texCoord) * t;
            vertices_.push_back(toDevice(v));
        }
    }
    for (int j = 0; j < down; ++j) {
        for (int i = 0; i < across; ++i) {
            const int a = base + j * (across + 1) + i, b = a + across + 1; // b is below a
            indices_.insert(indices_.end(), {a, b, a + 1, b + 1, a + 1, b});
        }
    }
}

void SdlRenderer::flushTriangles(SDL_Texture* texture)
{
    if (vertices_.empty())
        return;
    // Triangles take their colour from the vertices alone.
    SDL_SetTextureBlendMode(texture, triangleBlend_);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(device_, texture, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::drawTriangles(const Vertex* vertices, size_t count, const int* indices, size_t indexCount)
{
    vertices_.clear();
    for (size_t i = 0; i < count; ++i)
        vertices_.push_back(toDevice(vertices[i]));
    // Opaque colours blend to themselves, so one mode serves every shape.
    SDL_SetRenderDrawBlendMode(device_, SDL_BLENDMODE_BLEND);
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
