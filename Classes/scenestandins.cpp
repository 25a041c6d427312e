// The temporary stand-in scenes.
#include "scenestandins.h"

#include "basescene.h"
#include "scenecallback.h"

namespace {

/// A play scene's background and close button, reporting the name of the
/// scene it stands for; closing it leads to the mode scene, as a play scene's does.
class CStandInScene : public CBaseScene {
public:
    static eng::Scene* Create(const char* name, CSceneCallBack* callBack)
    {
        return eng::autoreleased(new CStandInScene(name, callBack));
    }
    const char* typeName() const override { return Name_; }

protected:
    void OnClose() override { ShowScene(kSceneMode, 0); }

private:
    CStandInScene(const char* name, CSceneCallBack* callBack)
        : CBaseScene(callBack, "bg2.png", true, false, false), Name_(name)
    {}
    const char* Name_;
};

} // namespace

eng::Scene* CreatePlayScene2(CSceneCallBack* callBack)
{
    return CStandInScene::Create("CPlayScene2", callBack);
}
