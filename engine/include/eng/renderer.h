// The drawing back end as the frame sees it: one frame is begun, the running
// scene is visited, and the frame is ended.
#pragma once

namespace eng {

class Renderer {
public:
    virtual ~Renderer() = default;

    /// Starts a frame; every draw call of the frame comes after this.
    virtual void beginFrame() = 0;
    /// Finishes the frame and presents it.
    virtual void endFrame() = 0;
};

} // namespace eng
