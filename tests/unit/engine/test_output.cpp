// The window's input as the game receives it: the mouse as touch 0 in design
// units, the back and menu keys, background and foreground, resizing, quitting
// and a lost device. Runs on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "eng/events.h"
#include "eng/output.h"
#include "eng/scenerunner.h"

namespace {

using namespace eng;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SceneRunner::instance().reset();
        View* view = View::create("window");
        view->setFrameSize(80, 128);
        view->setDesignResolutionSize(800, 1280, ResolutionPolicy::ExactFit);
        SceneRunner::instance().setView(view);
        window_ = Output::openWindow("test", 80, 128);
        ASSERT_TRUE(window_);
        window_->pollEvents({});  // whatever the driver reported on opening

        handlers_.touch = [this](TouchPhase phase, int id, Vec2 p) {
            log_.push_back("touch " + std::to_string(int(phase)) + " " + std::to_string(id) + " " +
                           std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        };
        handlers_.key = [this](int code, bool pressed) {
            log_.push_back("key " + std::to_string(code) + (pressed ? " down" : " up"));
        };
        handlers_.enterBackground = [this] { log_.push_back("background"); };
        handlers_.enterForeground = [this] { log_.push_back("foreground"); };
        handlers_.quit = [this] { log_.push_back("quit"); };
        handlers_.surfaceRecreated = [this] { log_.push_back("recreated"); };
    }
    void TearDown() override
    {
        window_.reset();
        SceneRunner::instance().reset();
    }

    std::vector<std::string> poll()
    {
        log_.clear();
        window_->pollEvents(handlers_);
        return log_;
    }
    static void mouse(Uint32 type, int x, int y, Uint8 button, Uint32 state = 0)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.state = state;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = button;
        }
        SDL_PushEvent(&e);
    }
    static void key(Uint32 type, SDL_Keycode sym, bool repeat = false)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    static void windowEvent(SDL_WindowEventID id, int w = 0, int h = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        e.window.data1 = w, e.window.data2 = h;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<Output> window_;
    InputHandlers handlers_;
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(WindowTest, MouseIsTouchZeroInDesignUnits)
{
    mouse(SDL_MOUSEBUTTONDOWN, 8, 12, SDL_BUTTON_LEFT);
    mouse(SDL_MOUSEMOTION, 40, 64, 0, SDL_BUTTON_LMASK);
    mouse(SDL_MOUSEBUTTONUP, 40, 64, SDL_BUTTON_LEFT);
    mouse(SDL_MOUSEMOTION, 50, 50, 0, 0);               // no button held: no touch
    mouse(SDL_MOUSEBUTTONDOWN, 8, 12, SDL_BUTTON_RIGHT);  // only the left button touches
    EXPECT_EQ(poll(), (Log{"touch 0 0 80,1160", "touch 1 0 400,640", "touch 2 0 400,640"}));
}

TEST_F(WindowTest, BackAndMenuKeys)
{
    const std::pair<SDL_Keycode, int> keys[] = {{SDLK_ESCAPE, KeyCode::Back}, {SDLK_BACKSPACE, KeyCode::Back},
                                                {SDLK_AC_BACK, KeyCode::Back}, {SDLK_MENU, KeyCode::Menu},
                                                {SDLK_F1, KeyCode::Menu}};
    for (const auto& [sym, code] : keys) {
        key(SDL_KEYDOWN, sym);
        key(SDL_KEYDOWN, sym, true);  // auto-repeat is no new press
        key(SDL_KEYUP, sym);
        const std::string c = std::to_string(code);
        EXPECT_EQ(poll(), (Log{"key " + c + " down", "key " + c + " up"})) << SDL_GetKeyName(sym);
    }
    key(SDL_KEYDOWN, SDLK_a);
    EXPECT_EQ(poll(), Log{});
}

TEST_F(WindowTest, MinimisingOrLosingFocusEntersTheBackgroundOnce)
{
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(poll(), (Log{"background", "foreground", "background"}));
}

TEST_F(WindowTest, ResizingChangesTheViewsFrame)
{
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 160, 200);
    poll();
    EXPECT_EQ(SceneRunner::instance().getView()->getFrameSize(), Size(160, 200));
    mouse(SDL_MOUSEBUTTONDOWN, 80, 0, SDL_BUTTON_LEFT);
    EXPECT_EQ(poll(), Log{"touch 0 0 400,1280"});
}

TEST_F(WindowTest, QuitAndLostDevice)
{
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_EQ(poll(), (Log{"recreated", "quit"}));
}

TEST_F(WindowTest, RunnerHandlersRestoreOnceOnALostDevice)
{
    int recreated = 0;
    SceneRunner::instance().getEventDispatcher().addListener(
        CustomListener::create(kEventRendererRecreated, [&](CustomEvent*) { ++recreated; }), 1);
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
    window_->pollEvents(InputHandlers::forRunner());
    EXPECT_EQ(recreated, 1);
}

} // namespace
