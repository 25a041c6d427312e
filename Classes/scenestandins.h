// Stand-ins for the full-screen scenes that are not built yet: plain empty
// scenes named after the scene they stand for. Each factory is replaced by
// its scene's own Create when that scene lands.
#pragma once

namespace eng {
class Scene;
}
class CSceneCallBack;

/// Each returns a new, auto-released scene, as the scenes' own Create will.
eng::Scene* CreatePlayScene2(CSceneCallBack* callBack);
