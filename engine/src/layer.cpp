// Layers: window-sized nodes.
#include "eng/layer.h"

#include "eng/scenerunner.h"

namespace eng {

// Makes layers that take the window's size once, in init(), and do not follow later changes.
Layer* Layer::create()
{
    auto* layer = new Layer;
    return autoreleasedOrNull(layer, layer->init());
}

bool Layer::init()
{
    setContentSize(SceneRunner::instance().getWinSize());
    return true;
}

} // namespace eng
