// The temporary stand-in scenes.
#include "scenestandins.h"

#include "eng/scene.h"

namespace {

/// An empty scene that reports the name of the scene it stands for.
class CStandInScene : public eng::Scene {
public:
    static eng::Scene* Create(const char* name)
    {
        auto* scene = new CStandInScene(name);
        scene->init();
        return eng::autoreleased(scene);
    }
    const char* typeName() const override { return Name_; }

private:
    explicit CStandInScene(const char* name) : Name_(name) {}
    const char* Name_;
};

} // namespace

eng::Scene* CreateModeScene(CSceneCallBack*) { return CStandInScene::Create("CModeScene"); }
eng::Scene* CreatePlayScene1(CSceneCallBack*) { return CStandInScene::Create("CPlayScene1"); }
eng::Scene* CreatePlayScene2(CSceneCallBack*) { return CStandInScene::Create("CPlayScene2"); }
