// The drawing interface of a frame: textured quads and custom commands queued
// in tree order, a model-view matrix stack and primitives. A backend (the SDL
// one, or a test's) supplies the device hooks; a frame whose picture is the
// one already on the target reaches none of them.
#pragma once

#include "eng/geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Renderer;
class Texture;

/// A corner of a quad: position in screen units, colour, and texture
/// coordinates as fractions of the texture (v from the top row). Screen units
/// are where the runner's root transform leads: with a view, the pixels of
/// its frame, y down (the view's design-to-screen transform), which the
/// device stretches over its target; without a view (identity root), the
/// target's pixels, y up.
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

/// Corners in the order top-left, bottom-left, top-right, bottom-right.
struct Quad {
    Vertex corners[4];
};

/// Work the renderer runs in its turn during the frame: give it the node's
/// global z and a function (which usually captures the node's transform).
struct CustomCommand {
    float globalZ = 0;
    std::function<void(Renderer&)> func;

    void init(float z) { globalZ = z; }
};

/// Queued work runs at `endFrame()`, ordered by global z (lower first, ties in
/// the order queued, so a tree drawn at one z keeps its tree order).
/// Consecutive quads of one texture and z go to the device in one call.
///
/// The queue's run is first recorded as the frame's picture: every device
/// call with its data. A picture equal to the one last drawn on the target
/// is not drawn again (the target keeps it, nothing is presented), so a still
/// scene costs its updates and its recording only.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Empties the queue and resets the matrix stack and draw colour.
    virtual void beginFrame();
    /// Records the queue's picture; when rasterising and the frame needs
    /// drawing, clears the target, draws it and presents. Without rasterising
    /// nothing was queued: nobody looks at the frame.
    virtual void endFrame();
    /// On by default; a headless host turns it off and draws on demand.
    void setRasterising(bool on) { rasterising_ = on; }
    bool isRasterising() const { return rasterising_; }

    /// Does the frame need drawing? True when its picture (recorded at
    /// `endFrame()`) differs from the one on the target, or when a draw was
    /// asked for since the last one was drawn.
    bool needsDrawing() const;
    /// The next frame is drawn and presented even with the target's picture:
    /// the target was resized, exposed or rebuilt, or a host's own drawing
    /// over it changed. A new renderer starts so.
    void setNeedsDrawing() { drawAsked_ = true; }
    /// Off by default. On, every frame is drawn, changed or not (to compare
    /// and to measure).
    void setDrawingEveryFrame(bool on) { everyFrame_ = on; }
    /// Whether the last frame ended was drawn and presented.
    bool drewLastFrame() const { return drew_; }

    /// Queues a quad already in screen units.
    void addQuad(const Texture* texture, const Quad& quad, float globalZ = 0);
    void addCustomCommand(const CustomCommand& command);

    // The model-view matrix applies to the primitives below. The stack starts
    // each frame with the identity.
    void pushMatrix();
    void loadMatrix(const AffineTransform& transform);
    /// A pop without a matching push is a programming error.
    void popMatrix();
    const AffineTransform& matrix() const { return stack_.back(); }

    // Primitives join the frame's picture where they are called (call them
    // from a custom command), in the current matrix's space.
    void setDrawColor(Color4F color) { drawColor_ = color; }
    Color4F drawColor() const { return drawColor_; }
    void drawLine(Vec2 from, Vec2 to);
    /// A filled convex polygon in `color` (the draw colour is left as it is).
    void drawSolidPoly(const Vec2* points, size_t count, Color4F color);
    /// The outline of a circle from `angle` (radians) round in `segments`
    /// steps; with `lineToCenter` a radius closes it at the start angle.
    void drawCircle(Vec2 center, float radius, float angle, unsigned segments, bool lineToCenter);

    /// Device calls made by the last frame (each batch of quads is one); 0
    /// when it was not drawn.
    size_t drawCalls() const { return drawCalls_; }
    /// Quads the last frame drawn left out, as they would change no pixel:
    /// wholly clear, or wholly under a later opaque upright quad.
    size_t hiddenQuads() const { return hiddenQuads_; }

protected:
    // Device hooks; the base draws nothing (a renderer without a device).
    virtual void clear() {}
    virtual void present() {}
    /// Textured quads, all of one texture.
    virtual void drawQuads(const Texture*, const Quad*, size_t) {}
    /// Plain-colour triangles given by index triples over the vertices.
    virtual void drawTriangles(const Vertex*, size_t, const int*, size_t) {}
    /// A line strip through `points`, in screen units.
    virtual void drawLineStrip(const Vec2*, size_t, Color4B) {}

private:
    struct Command {
        float globalZ;
        const Texture* texture; // quad batches
        size_t first, count;    // quads_ range, or custom_ index (count 0)
    };

    /// One device call of a picture, over a range of the picture's data.
    struct DeviceCall {
        enum Kind : uint8_t { Quads, Triangles, LineStrip } kind;
        Color4B color;           // a line strip's
        const Texture* texture;  // quads'; drawn from, never compared
        uint64_t textureVersion; // compared instead: an address may be reused
        size_t first, count;     // quads, vertices or points
        size_t firstIndex, indexCount;
    };

    /// What a frame hands the device, in order.
    struct Picture {
        std::vector<DeviceCall> calls;
        std::vector<Quad> quads;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        std::vector<Vec2> points;

        void clear();
        bool operator==(const Picture& other) const;
    };

    void record(const Command& command);
    void draw(const Picture& picture);
    void findHidden(const Picture& picture);
    void drawShownQuads(const Picture& picture, const DeviceCall& call);

    std::vector<Command> commands_;
    std::vector<Quad> quads_;
    std::vector<CustomCommand> custom_;
    Picture picture_;              // the frame's, recorded at endFrame
    Picture shown_;                // the one on the target
    std::vector<bool> hidden_;     // of picture_'s quads, while drawing it
    std::vector<Rect> covers_;     // opaque upright quads, while finding hidden ones
    std::vector<Quad> shownQuads_; // a batch without its hidden quads
    size_t hiddenQuads_ = 0;
    std::vector<AffineTransform> stack_{AffineTransform::identity()};
    Color4F drawColor_;
    size_t drawCalls_ = 0;
    bool rasterising_ = true;
    bool drawAsked_ = true;
    bool everyFrame_ = false;
    bool drew_ = false;
};

/// Byte colour of a float colour (each channel clamped to 0..1).
Color4B toColor4B(Color4F color);

} // namespace eng
