// The play keys by the names the window gives them: the tap game's two rows of
// column keys, the sorting game's baskets, Enter for a dialog's first button,
// and every other key left alone.
#include <gtest/gtest.h>

#include "playkeys.h"

namespace {

TEST(PlayKeys, NamesToTargets)
{
    const std::pair<const char*, std::optional<KeyTarget>> cases[] = {
        {"D", KeyTarget::Column1},
        {"F", KeyTarget::Column2},
        {"J", KeyTarget::Column3},
        {"K", KeyTarget::Column4},
        {"1", KeyTarget::Column1},
        {"4", KeyTarget::Column4},
        {"Keypad 3", KeyTarget::Column3},
        {"Return", KeyTarget::FirstButton},
        {"Keypad Enter", KeyTarget::FirstButton},
        {"Left", KeyTarget::ColourBasket},
        {"A", KeyTarget::ColourBasket},
        {"Right", KeyTarget::GreyBasket},
        {"L", KeyTarget::GreyBasket},
        {"Up", std::nullopt},
        {"d", std::nullopt},
        {"5", std::nullopt},
        {"Space", std::nullopt},
        {"Escape", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, target] : cases)
        EXPECT_EQ(playKeyTarget(name), target) << '"' << name << '"';
}

} // namespace
