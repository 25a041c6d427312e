// A full-window node that game layers derive from; its init() may fail.
#pragma once

#include "eng/node.h"

namespace eng {

class Layer : public Node {
public:
    /// Null when init() fails.
    static Layer* create();
    /// Sizes the layer to the window; subclasses call it first.
    bool init() override;
    const char* typeName() const override { return "Layer"; }

protected:
    Layer() = default;
};

} // namespace eng
