// DrawNode: queues its function with the transform of the frame it was visited in.
#include "eng/drawing.h"

namespace eng {

DrawNode* DrawNode::create(DrawFunction function)
{
    auto* node = new DrawNode;
    node->function_ = std::move(function);
    return autoreleasedOrNull(node, node->init());
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& world)
{
    if (!function_)
        return;
    CustomCommand command;
    command.init(0);
    command.func = [function = function_, world](Renderer& r) {
        r.pushMatrix();
        r.loadMatrix(world);
        function(r);
        r.popMatrix();
    };
    renderer.addCustomCommand(command);
}

} // namespace eng
