// Scenes: window-sized roots.
#include "eng/scene.h"

#include "eng/scenerunner.h"

namespace eng {

// Scenes take the window's size at init, so the view must be set before creating them.
Scene* Scene::create()
{
    auto* scene = new Scene;
    return autoreleasedOrNull(scene, scene->init());
}

bool Scene::init()
{
    setContentSize(SceneRunner::instance().getWinSize());
    return true;
}

} // namespace eng
