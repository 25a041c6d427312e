// Lines read from a pipe through the interruptible input, and a stop signal
// ending the wait for one.
#include <gtest/gtest.h>

#include "interruptibleinput.h"
#include "stopsignals.h"

#include <csignal>
#include <cstdint>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

bool readLine(InterruptibleInput& input, std::string& line)
{
    return input.readLine(SIZE_MAX, line) != LineRead::End;
}

Lines readAll(const std::string& text)
{
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        EXPECT_EQ(write(ends[1], text.data(), text.size()), ssize_t(text.size()));
        close(ends[1]);
    });
    InterruptibleInput input(ends[0]);
    Lines lines;
    for (std::string line; readLine(input, line);)
        lines.push_back(line);
    writer.join();
    close(ends[0]);
    return lines;
}

TEST(InterruptibleInput, LinesInOrderUpToTheEndOfInput)
{
    const std::string longLine(10000, 'x'); // more than one read
    // An empty line between two others is kept, and a last line without a line feed still counts.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"step 1\ntap 1 2\n", {"step 1", "tap 1 2"}},
        {"a\n\nb", {"a", "", "b"}},
        {longLine + "\nquit\n", {longLine, "quit"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(readAll(text), lines) << text.substr(0, 20);
}

TEST(InterruptibleInput, TheWaitEndsWhenItIsNoLongerWanted)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    int asked = 0;
    InterruptibleInput input(
        ends[0], [&asked] { return ++asked < 3; }, 1);
    std::string line;
    EXPECT_FALSE(readLine(input, line)) << "nothing came and the wait was called off";
    EXPECT_EQ(asked, 3);
    close(ends[0]);
    close(ends[1]);
}

TEST(InterruptibleInput, AStopSignalEndsTheWaitForMore)
{
    EXPECT_EXIT(
        {
            alarm(10); // a wait that never ends fails by the alarm
            catchStopSignals();
            int ends[2];
            if (pipe(ends) != 0 || write(ends[1], "first\n", 6) != 6)
                std::exit(2);
            InterruptibleInput input(ends[0]);
            std::string line;
            bool first = readLine(input, line) && line == "first";
            std::thread signaller([] { kill(getpid(), SIGTERM); });
            bool ended = !readLine(input, line);
            signaller.join();
            std::exit(first && ended && stopSignalled() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
