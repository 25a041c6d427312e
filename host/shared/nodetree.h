// The running scene's visible node tree as JSON, for the drive protocol's `tree`.
#pragma once

#include <string>

namespace eng {
class Node;
}

/// `node` and its visible descendants as a JSON object (see the NODE format of
/// the drive protocol); boxes are in design coordinates after every transform.
std::string nodeTreeJson(const eng::Node& node);
