// The renderer on an SDL_Renderer: each quad on SDL's fastest exact path,
// textures uploaded on first use and dropped when the device is lost.
#pragma once

#include "quadcopy.h"

#include "eng/renderer.h"

#include <SDL.h>

#include <unordered_set>
#include <vector>

namespace eng {

class SdlRenderer : public Renderer {
public:
    /// `device` is not owned; `bind` another one after rebuilding it.
    explicit SdlRenderer(SDL_Renderer* device) : device_(device) {}
    ~SdlRenderer() override;

    /// Forgets every uploaded texture (its device copy is gone or going) and
    /// draws on `device` from now on; textures upload again when next drawn.
    void bind(SDL_Renderer* device);
    SDL_Renderer* device() const { return device_; }

    void beginFrame() override;

private:
    struct Upload;

    void clear() override;
    void present() override;
    void drawQuads(const Texture* texture, const Quad* quads, size_t count) override;
    void drawTriangles(const Vertex* vertices, size_t count, const int* indices, size_t indexCount) override;
    void drawLineStrip(const Vec2* points, size_t count, Color4B color) override;

    SDL_Texture* deviceTexture(const Texture* texture);
    SDL_FPoint toPixels(Vec2 design) const;
    SDL_Vertex toDevice(const Vertex& v) const;
    void copy(SDL_Texture* texture, const QuadCopy& copy, Color4B color, SDL_BlendMode blend);
    void addTiles(const Quad& quad, int across, int down);
    void addTriangles(SDL_Texture* texture, const Quad& quad, SDL_BlendMode blend);
    void flushTriangles(SDL_Texture* texture);
    void dropUploads();

    SDL_Renderer* device_;
    std::unordered_set<Upload*> uploads_;
    std::vector<SDL_Vertex> vertices_; // triangles waiting, all in `triangleBlend_`
    SDL_BlendMode triangleBlend_ = SDL_BLENDMODE_BLEND;
    std::vector<int> indices_;
    std::vector<SDL_FPoint> points_;
    AffineTransform toTarget_; // screen units to target pixels
    int targetW_ = 0, targetH_ = 0;
};

} // namespace eng
