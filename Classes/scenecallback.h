// The words every full-screen scene shares with the scene manager: how a scene
// reports its end, and the codes it reports. A leaf header, so a scene needs
// nothing of the manager itself.
#pragma once

namespace eng {
class Scene;
}

/// What every full-screen scene is built with, to report its end exactly once.
class CSceneCallBack {
public:
    /// `scene` asks for the scene of `code`; `param` is carried along unused.
    virtual void OnSceneEnd(eng::Scene* scene, int code, int param) = 0;

protected:
    ~CSceneCallBack() = default;
};

/// The scene-end codes.
enum SceneCode {
    kSceneCompany = 0,
    kSceneStart = 1,
    kSceneMainMenu = 2,
    kScenePlay = 3,
    kSceneLevels = 4, // analytics page only
    kSceneMode = 6,
    kScenePackage = 7, // analytics page only
    kScenePop = 8,
};
