// The root of a tree that the scene runner puts on stage.
#pragma once

#include "eng/node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    /// Sizes the scene to the window; subclasses call it first.
    bool init() override;
    const char* typeName() const override { return "Scene"; }

protected:
    Scene() = default;
};

} // namespace eng
