// A node that draws with the renderer's primitives: its function runs as a
// custom command, under the node's world transform.
#pragma once

#include "eng/node.h"
#include "eng/renderer.h"

#include <functional>

namespace eng {

/// The function draws in the node's own space (the model-view matrix holds
/// the node's world transform while it runs). Draws at global z 0, so it
/// keeps its place in tree order.
class DrawNode : public Node {
public:
    using DrawFunction = std::function<void(Renderer&)>;

    static DrawNode* create(DrawFunction function);
    const char* typeName() const override { return "DrawNode"; }

    void setDrawFunction(DrawFunction function) { function_ = std::move(function); }
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    DrawNode() = default;

private:
    DrawFunction function_;
};

} // namespace eng
