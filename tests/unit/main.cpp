// The main of every unit test executable: SDL uses its dummy video and audio
// drivers unless the caller chose others, so tests run without a display.
#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
