// The play keys: the tap each press makes.
#include "playkeys.h"

#include "keytargets.h"
#include "nativebridge.h"

#include <optional>

void pressPlayKey(const std::string& name, bool pressed)
{
    const std::optional<eng::Vec2> at = pressed ? PlayKeyPoint(name) : std::nullopt;
    if (!at)
        return;
    nativeTap(at->x, at->y);
}

std::string playKeysHelp()
{
    return "keys in the window:\n" + PlayKeysHelp() + "  Escape, Backspace       back;  F1 menu;  F11 full screen\n";
}
