// The play keys: names to targets, and the tap each press makes.
#include "playkeys.h"

#include "nativebridge.h"

#include <utility>

// Written by hand, apart from the table in playKeyTarget(), so a change to the keys there has to
// be repeated here.
const char kPlayKeysHelp[] = "keys in the window:\n"
                             "  D F J K, 1 2 3 4        tap game: tap column 1 to 4 of the row to tap now\n"
                             "  Left or A, Right or L   sorting game: press the colour, the grey basket\n"
                             "  Enter                   press the dialog's first button\n"
                             "  Escape, Backspace       back;  F1 menu;  F11 full screen\n";

std::optional<KeyTarget> playKeyTarget(const std::string& name)
{
    static const std::pair<const char*, KeyTarget> keys[] = {
        {"D", KeyTarget::Column1},         {"F", KeyTarget::Column2},          {"J", KeyTarget::Column3},
        {"K", KeyTarget::Column4},         {"1", KeyTarget::Column1},          {"2", KeyTarget::Column2},
        {"3", KeyTarget::Column3},         {"4", KeyTarget::Column4},          {"Keypad 1", KeyTarget::Column1},
        {"Keypad 2", KeyTarget::Column2},  {"Keypad 3", KeyTarget::Column3},   {"Keypad 4", KeyTarget::Column4},
        {"Left", KeyTarget::ColourBasket}, {"A", KeyTarget::ColourBasket},     {"Right", KeyTarget::GreyBasket},
        {"L", KeyTarget::GreyBasket},      {"Return", KeyTarget::FirstButton}, {"Keypad Enter", KeyTarget::FirstButton},
    };
    // Names must match exactly, including case: "D" finds column 1 and "d" finds nothing. Several
    // names may share a target, as "D", "1" and "Keypad 1" do.
    for (const auto& [key, target] : keys)
        if (name == key)
            return target;
    return std::nullopt;
}

void pressPlayKey(const std::string& name, bool pressed)
{
    // A release is treated like an unknown key: it gets no target, so it cannot cause a second
    // tap.
    const std::optional<KeyTarget> target = pressed ? playKeyTarget(name) : std::nullopt;
    // The point is asked for at each press rather than remembered, so the tap follows what the
    // game shows at that moment. When there is no point for the target, the press does nothing.
    const std::optional<eng::Vec2> at = target ? KeyTargetPoint(*target) : std::nullopt;
    if (!at)
        return;
    nativeTap(at->x, at->y);
}
