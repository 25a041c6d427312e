// The mode scene: the two game buttons; the chosen one opens the mode chooser,
// whose GO starts that game. Each time it is built it asks for a full-screen ad.
#pragma once

#include "basescene.h"

#include <vector>

class CModeScene : public CBaseScene {
public:
    const char* typeName() const override { return "CModeScene"; }
    /// Auto-released.
    static eng::Scene* Create(CSceneCallBack* callback);

    /// Stores the game of the pressed button and opens the mode chooser; no click.
    virtual void OnMode(eng::MenuItem* sender);
    /// The chooser has closed: the chosen game starts, unless back closed it
    /// and the game buttons come back.
    void OnChooseMode(void* data, int result);

protected:
    /// Back to the main menu.
    void OnClose() override;

private:
    explicit CModeScene(CSceneCallBack* callback);

    std::vector<eng::Node*> GameButtons_; // in the menu, in the order made
    eng::Node* Title_ = nullptr;          // a child
};
