// Drawing with SDL2: the design area stretched over the target (exact fit).
#include "sdlrenderer.h"

#include "eng/scenerunner.h"
#include "eng/texture.h"

#include <cstdio>

namespace eng {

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
    const View* view = SceneRunner::instance().getView();
    const Size design = view && view->getDesignResolutionSize().width > 0 ? view->getDesignResolutionSize()
                                                                           : Size(float(w), float(h));
    scaleX_ = float(w) / design.width;
    scaleY_ = float(h) / design.height;
    height_ = float(h);
}

SDL_FPoint SdlRenderer::toPixels(Vec2 p) const
{
    return {p.x * scaleX_, height_ - p.y * scaleY_};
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
    auto* upload = static_cast<Upload*>(texture->deviceData());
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

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, size_t count, const int* indices,
                                size_t indexCount)
{
    SDL_Texture* t = texture ? deviceTexture(texture) : nullptr;
    if (texture && !t)
        return;
    vertices_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        vertices_[i] = {toPixels(v.position), {v.color.r, v.color.g, v.color.b, v.color.a},
                        {v.texCoord.x, v.texCoord.y}};
    }
    if (t)
        keepTurnedQuadsOffTheRectanglePath(count);
    SDL_RenderGeometry(device_, t, vertices_.data(), int(count), indices, int(indexCount));
}

void SdlRenderer::keepTurnedQuadsOffTheRectanglePath(size_t count)
{
    // The software device draws an axis-aligned textured quad as a rectangle
    // copy and gets a quarter-turned texture wrong. A quad is turned when its
    // first edge runs along one screen column but not along one texture column,
    // or the other way round; moving a corner by a hundredth of a pixel sends
    // it down the triangle path, which is exact.
    for (size_t q = 0; q + 3 < count; q += 4) {
        SDL_Vertex* v = &vertices_[q];
        if ((v[0].position.x == v[1].position.x) != (v[0].tex_coord.x == v[1].tex_coord.x))
            v[1].position.x += 1e-2f;
    }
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
