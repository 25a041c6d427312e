// Walks the node tree and writes type, name, picture, text, box and state.
#include "nodetree.h"

#include "json.h"

#include "eng/atlaslabel.h"
#include "eng/menu.h"
#include "eng/menuitem.h"
#include "eng/node.h"
#include "eng/sprite.h"
#include "eng/ttflabel.h"

#include <algorithm>
#include <cmath>

namespace {

// Coordinates to a thousandth of a unit: enough to compare, stable to print.
std::string coord(float v)
{
    // Widened to double before scaling, so the rounding is not done in float: 12.34567 becomes
    // 12.346.
    return jsonNumber(std::round(double(v) * 1000) / 1000);
}

// "x":..,"y":..,"w":..,"h":..
std::string rectFields(const eng::Rect& r)
{
    return "\"x\":" + coord(r.minX()) + ",\"y\":" + coord(r.minY()) + ",\"w\":" + coord(r.size.width) +
           ",\"h\":" + coord(r.size.height);
}

std::string box(const eng::Node& node)
{
    eng::Size size = node.getContentSize();
    eng::AffineTransform t = node.nodeToWorldTransform();
    const eng::Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (eng::Vec2 c : corners) {
        eng::Vec2 p = t.apply(c);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return "," + rectFields({minX, minY, maxX - minX, maxY - minY});
}

std::string content(const eng::Node& node)
{
    std::string out;
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) {
        if (!sprite->getFrameName().empty())
            out += ",\"frame\":" + jsonString(sprite->getFrameName());
        if (!sprite->getFileName().empty())
            out += ",\"file\":" + jsonString(sprite->getFileName());
    }
    if (auto* label = dynamic_cast<const eng::TtfLabel*>(&node))
        out += ",\"text\":" + jsonString(label->getString());
    if (auto* label = dynamic_cast<const eng::AtlasLabel*>(&node))
        out += ",\"text\":" + jsonString(label->getString());
    if (auto* item = dynamic_cast<const eng::MenuItem*>(&node)) {
        out += std::string(",\"enabled\":") + (item->isEnabled() ? "true" : "false");
        if (auto* menu = dynamic_cast<const eng::Menu*>(item->getParent()))
            out += ",\"touch\":{" + rectFields(menu->touchArea(*item)) + "}";
    }
    return out;
}

} // namespace

std::string nodeTreeJson(const eng::Node& node)
{
    // The visibility of `node` itself is not tested, so the node passed in by the caller is
    // written even when hidden.
    std::string out = "{\"type\":" + jsonString(node.typeName()) + ",\"name\":" + jsonString(node.getName()) +
                      content(node) + box(node) + ",\"z\":" + std::to_string(node.getLocalZOrder()) +
                      ",\"opacity\":" + std::to_string(node.getOpacity()) + ",\"children\":[";
    bool first = true;
    for (const eng::Node* child : node.getChildren()) {
        // Skipping a hidden child drops its whole subtree, whatever the state of the nodes below
        // it.
        if (!child->isVisible())
            continue;
        out += (first ? "" : ",") + nodeTreeJson(*child);
        // Cleared only after a child is written, so hidden children at the front leave no stray
        // comma.
        first = false;
    }
    return out + "]}";
}
