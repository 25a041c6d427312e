// The window's help on its keys: each game's play keys as its row gives them,
// the dialog's Enter, then the window's own keys.
#include <gtest/gtest.h>

#include "playkeys.h"

namespace {

TEST(PlayKeys, HelpListsEachGamesKeysThenTheDialogsAndTheWindows)
{
    EXPECT_EQ(playKeysHelp(), "keys in the window:\n"
                              "  D F J K, 1 2 3 4        tap game: tap column 1 to 4 of the row to tap now\n"
                              "  Left or A, Right or L   sorting game: press the colour, the grey basket\n"
                              "  Enter                   press the dialog's first button\n"
                              "  Escape, Backspace       back;  F1 menu;  F11 full screen\n");
}

} // namespace
