// The message-box facility: the host's handler gets each pair, else standard error.
#include <gtest/gtest.h>

#include "eng/messagebox.h"

#include <string>
#include <utility>
#include <vector>

using Pair = std::pair<std::string, std::string>;

// Installs handlers for the message box and checks what reaches them, and what is printed when
// none is set. The handler is global and the lambdas here refer to local variables, so a test that
// installs one sets it back to null before those variables go away.
TEST(MessageBox, InstalledHandlerReceivesEachPairInOrder)
{
    std::vector<Pair> seen;
    eng::setMessageBoxHandler(
        [&seen](const std::string& title, const std::string& text) { seen.emplace_back(title, text); });
    const std::string command = std::string("exit") + "\x01\x02" + "rate";
    eng::showMessageBox("@cmd@", command);
    eng::showMessageBox("@analytics_page@", "main");
    eng::setMessageBoxHandler(nullptr);

    EXPECT_EQ(seen, (std::vector<Pair>{{"@cmd@", command}, {"@analytics_page@", "main"}}));
}

TEST(MessageBox, WithoutHandlerPrintsToStandardError)
{
    eng::setMessageBoxHandler(nullptr);
    ::testing::internal::CaptureStderr();
    eng::showMessageBox("Title", "some text");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "message box: Title: some text\n");
}

TEST(MessageBox, HandlerMayReplaceItselfWhileRunning)
{
    int calls = 0;
    eng::setMessageBoxHandler([&calls](const std::string&, const std::string&) {
        ++calls;
        // Replaces the handler from inside its own call. The first message adds 1, the second goes
        // to the replacement and adds 10, which makes 11.
        eng::setMessageBoxHandler([&calls](const std::string&, const std::string&) { calls += 10; });
    });
    eng::showMessageBox("a", "b");
    eng::showMessageBox("a", "b");
    eng::setMessageBoxHandler(nullptr);
    EXPECT_EQ(calls, 11);
}
