// The window's input as the game receives it: the mouse as touch 0 and each
// finger as a touch of its own, in design units, the back and menu keys,
// other keys by name, background and foreground, resizing into the
// letterbox, full screen, quitting and a lost device. Runs on SDL's dummy
// video driver.
#include <gtest/gtest.h>

#include "eng/events.h"
#include "eng/output.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace eng;

// Pushes SDL events into the queue, lets the window poll them, and compares the game-side calls,
// written to a log as text, with the expected lines. The frame is 80 x 128 and the design area 800
// x 1280, so one window unit is ten design units, and y turns from downward to upward. The view
// has to be set before the window opens, and events take effect only when polled. Other tests
// resize the window or draw into it, then check the picture, the bars and whether a frame was
// presented.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window opens, since SDL reads it when video starts. The last argument 0
        // keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SceneRunner::instance().reset();
        View* view = View::create("window");
        view->setFrameSize(80, 128);
        view->setDesignResolutionSize(800, 1280, ResolutionPolicy::ExactFit);
        SceneRunner::instance().setView(view);
        window_ = Output::openWindow("test", 80, 128);
        ASSERT_TRUE(window_);
        // Polling with empty handlers discards these events, so they cannot show up in a test's
        // first log.
        window_->pollEvents({}); // whatever the driver reported on opening

        // Phases are logged as numbers: 0 for began, 1 for moved, 2 for ended. Coordinates are cut
        // to whole units.
        handlers_.touch = [this](TouchPhase phase, int id, Vec2 p) {
            log_.push_back("touch " + std::to_string(int(phase)) + " " + std::to_string(id) + " " +
                           std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        };
        handlers_.key = [this](int code, bool pressed) {
            log_.push_back("key " + std::to_string(code) + (pressed ? " down" : " up"));
        };
        handlers_.namedKey = [this](const std::string& name, bool pressed) {
            log_.push_back(name + (pressed ? " down" : " up"));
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
    // Motion events carry a mask of the held buttons in state, while press and release carry the
    // one button that changed. The zeroed event leaves the mouse id at 0, so it counts as a real
    // mouse and not as one made from a touch.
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
    // A finger at position (x, y) of a window of w x h, as the touch screen
    // tells it (in fractions of the window; SDL's renderer makes them the letterbox's).
    static void finger(Uint32 type, SDL_FingerID id, int x, int y, int w = 80, int h = 128)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = float(x) / float(w), e.tfinger.y = float(y) / float(h);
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

    // The fixture's window: the only one open, so the one id that names a window.
    static SDL_Window* window()
    {
        // The id is not known here, so ids from 1 up are tried until one names a window. The
        // result is null if none does.
        for (Uint32 id = 1; id < 10000; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id))
                return w;
        return nullptr;
    }

    std::unique_ptr<Output> window_;
    InputHandlers handlers_;
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(WindowTest, MouseIsTouchZeroInDesignUnits)
{
    // Window y 12 becomes 1280 - 120 = 1160 and x 8 becomes 80. The point (40, 64) is the centre,
    // (400, 640).
    mouse(SDL_MOUSEBUTTONDOWN, 8, 12, SDL_BUTTON_LEFT);
    mouse(SDL_MOUSEMOTION, 40, 64, 0, SDL_BUTTON_LMASK);
    mouse(SDL_MOUSEBUTTONUP, 40, 64, SDL_BUTTON_LEFT);
    mouse(SDL_MOUSEMOTION, 50, 50, 0, 0);                // no button held: no touch
    mouse(SDL_MOUSEBUTTONDOWN, 8, 12, SDL_BUTTON_RIGHT); // only the left button touches
    EXPECT_EQ(poll(), (Log{"touch 0 0 80,1160", "touch 1 0 400,640", "touch 2 0 400,640"}));
}

TEST_F(WindowTest, EachFingerIsATouchOfItsOwnAndTheMouseMadeOfThemIsLeftOut)
{
    finger(SDL_FINGERDOWN, 71, 8, 12);
    // A real mouse press is still reported, with the same number 0 as the first finger, hence the
    // two equal lines in the expected log.
    mouse(SDL_MOUSEBUTTONDOWN, 8, 12, SDL_BUTTON_LEFT);
    SDL_Event made{}; // what SDL makes of the first finger
    made.type = SDL_MOUSEBUTTONUP;
    // This id marks a mouse event that SDL made from a touch, and it is what gets the release
    // dropped.
    made.button.which = SDL_TOUCH_MOUSEID;
    made.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&made);
    // Finger ids are arbitrary, so each finger gets the lowest free number: 71 becomes 0 and 99
    // becomes 1. Once 71 is up, finger 5 gets 0.
    finger(SDL_FINGERDOWN, 99, 40, 64);
    finger(SDL_FINGERMOTION, 71, 40, 12);
    finger(SDL_FINGERUP, 71, 40, 12);
    finger(SDL_FINGERDOWN, 5, 8, 64);      // takes the number the first finger left
    finger(SDL_FINGERMOTION, 1234, 8, 64); // never came down: nothing
    EXPECT_EQ(poll(), (Log{"touch 0 0 80,1160", "touch 0 0 80,1160", "touch 0 1 400,640", "touch 1 0 400,1160",
                           "touch 2 0 400,1160", "touch 0 0 80,640"}));
}

TEST_F(WindowTest, BackAndMenuKeys)
{
    const std::pair<SDL_Keycode, int> keys[] = {{SDLK_ESCAPE, KeyCode::Back},
                                                {SDLK_BACKSPACE, KeyCode::Back},
                                                {SDLK_AC_BACK, KeyCode::Back},
                                                {SDLK_MENU, KeyCode::Menu},
                                                {SDLK_F1, KeyCode::Menu}};
    for (const auto& [sym, code] : keys) {
        key(SDL_KEYDOWN, sym);
        key(SDL_KEYDOWN, sym, true); // auto-repeat is no new press
        key(SDL_KEYUP, sym);
        const std::string c = std::to_string(code);
        EXPECT_EQ(poll(), (Log{"key " + c + " down", "key " + c + " up"})) << SDL_GetKeyName(sym);
    }
}

TEST_F(WindowTest, OtherKeysArriveByName)
{
    const SDL_Keycode keys[] = {SDLK_d, SDLK_1, SDLK_LEFT, SDLK_RETURN};
    for (SDL_Keycode sym : keys) {
        key(SDL_KEYDOWN, sym);
        key(SDL_KEYDOWN, sym, true);
        key(SDL_KEYUP, sym);
    }
    EXPECT_EQ(poll(), (Log{"D down", "D up", "1 down", "1 up", "Left down", "Left up", "Return down", "Return up"}));
}

TEST_F(WindowTest, MinimisingOrLosingFocusEntersTheBackgroundOnce)
{
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // Already in the background, so this adds no second line. In the same way the focus gained
    // after the restore adds nothing, and the last loss counts again.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(poll(), (Log{"background", "foreground", "background"}));
}

TEST_F(WindowTest, ResizingKeepsTheShapeAndTouchesAndFingersFollowTheLetterbox)
{
    // The picture keeps the shape 80 x 128. At 160 x 128 the spare 80 is split into bars of 40, at
    // 80 x 300 the spare 172 into bars of 86, and 200 x 320 has the same shape, so it fills the
    // window at 2.5 times the size.
    const struct {
        int w, h;
        Size frame;
        Vec2 window; // the letterbox's top left corner in the window
    } cases[] = {{160, 128, {80, 128}, {40, 0}}, {80, 300, {80, 128}, {0, 86}}, {200, 320, {200, 320}, {0, 0}}};
    for (const auto& c : cases) {
        SDL_SetWindowSize(window(), c.w, c.h);
        // The new size arrives as an event, so the frame size is not up to date until this poll.
        poll();
        EXPECT_EQ(SceneRunner::instance().getView()->getFrameSize(), c.frame) << c.w << "x" << c.h;
        EXPECT_EQ(window_->pixelSize(), c.frame);
        // The letterbox's corners are the design area's; the bar beside it is outside.
        mouse(SDL_MOUSEBUTTONDOWN, int(c.window.x), int(c.window.y), SDL_BUTTON_LEFT);
        mouse(SDL_MOUSEBUTTONUP, int(c.window.x + c.frame.width), int(c.window.y + c.frame.height), SDL_BUTTON_LEFT);
        // A quarter of the way down from the top is three quarters of the way up in design units:
        // 1280 * 3 / 4 = 960.
        mouse(SDL_MOUSEBUTTONDOWN, int(c.window.x + c.frame.width / 2), int(c.window.y + c.frame.height / 4),
              SDL_BUTTON_LEFT);
        // Finger positions are fractions of the whole window, bars included, so the window's size
        // is passed and not the frame's.
        finger(SDL_FINGERDOWN, 3, int(c.window.x + c.frame.width / 2), int(c.window.y + c.frame.height / 4), c.w, c.h);
        finger(SDL_FINGERUP, 3, int(c.window.x + c.frame.width), int(c.window.y + c.frame.height), c.w, c.h);
        EXPECT_EQ(poll(), (Log{"touch 0 0 0,1280", "touch 2 0 800,0", "touch 0 0 400,960", "touch 0 0 400,960",
                               "touch 2 0 800,0"}))
            << c.w << "x" << c.h;
    }
    SDL_SetWindowSize(window(), 160, 128);
    poll();
    // The bar is 40 wide, so x 20 lies 20 units left of the picture and gives -200. Points in the
    // bars are passed on, not clamped.
    mouse(SDL_MOUSEBUTTONDOWN, 20, 64, SDL_BUTTON_LEFT);
    EXPECT_EQ(poll(), Log{"touch 0 0 -200,640"});
}

TEST_F(WindowTest, PicturesGoIntoTheLetterboxWithBlackBars)
{
    SDL_SetWindowSize(window(), 160, 128);
    poll();
    SceneRunner& runner = SceneRunner::instance();
    runner.getView()->setDesignResolutionSize(800, 1280, ResolutionPolicy::ExactFit);
    const std::vector<Color4B> white(800 * 1280, Color4B{255, 255, 255, 255});
    Sprite* page = Sprite::createWithTexture(
        Texture::createWithData(white.data(), PixelFormat::RGBA8888, 800, 1280, Size(800, 1280)));
    page->setPosition(400, 640);
    Scene* scene = Scene::create();
    scene->addChild(page);
    runner.setRenderer(&window_->renderer());
    runner.runWithScene(scene);
    runner.mainLoop(0);
    // Covers the letterbox alone, 80 x 128 pixels, although the window is 160 wide.
    const std::vector<Color4B> picture = window_->readPixels();
    ASSERT_EQ(picture.size(), size_t(80 * 128));
    EXPECT_TRUE(std::all_of(picture.begin(), picture.end(), [](Color4B p) { return p.r == 255 && p.b == 255; }));
    // Outside the letterbox, straight from the window's surface: the bars stay black.
    SDL_Surface* surface = SDL_GetWindowSurface(window());
    ASSERT_TRUE(surface);
    // The pitch is in bytes, so dividing by 4 gives pixels per row; this relies on a surface of 32
    // bits per pixel. The sum is 0 for black and 765 for white.
    const auto at = [&](int x, int y) {
        Uint8 r, g, b;
        SDL_GetRGB(static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x], surface->format, &r, &g, &b);
        return int(r) + g + b;
    };
    // The bars cover x 0 to 39 and 120 to 159, so 10 and 150 lie in them and 80 lies in the
    // picture.
    EXPECT_EQ(at(10, 64), 0);
    EXPECT_EQ(at(150, 64), 0);
    EXPECT_EQ(at(80, 64), 255 * 3);
    // The renderer belongs to the window, which TearDown destroys before it resets the runner, so
    // the runner must let go of it here.
    runner.setRenderer(nullptr);
}

TEST_F(WindowTest, AStillWindowPresentsNothingTillResizedExposedOrRebuilt)
{
    SceneRunner& runner = SceneRunner::instance();
    Scene* scene = Scene::create();
    const std::vector<Color4B> white(16, Color4B{255, 255, 255, 255});
    scene->addChild(
        Sprite::createWithTexture(Texture::createWithData(white.data(), PixelFormat::RGBA8888, 4, 4, Size(4, 4))));
    runner.setRenderer(&window_->renderer());
    runner.runWithScene(scene);
    EXPECT_TRUE(runner.mainLoop(0)) << "the first frame";
    EXPECT_FALSE(runner.mainLoop(0));
    // The cases run in turn on one window. Going from 160 to 200 wide keeps the picture at 80 x
    // 128 but moves it from x 40 to x 60, so a frame is needed although its size is the same.
    const struct {
        const char* what;
        std::function<void()> event;
    } cases[] = {
        {"resized", [] { SDL_SetWindowSize(window(), 160, 128); }},
        {"resized, the picture's size kept", [] { SDL_SetWindowSize(window(), 200, 128); }},
        {"exposed", [] { windowEvent(SDL_WINDOWEVENT_EXPOSED); }},
        {"device lost",
         [] {
             SDL_Event e{};
             e.type = SDL_RENDER_DEVICE_RESET;
             SDL_PushEvent(&e);
         }},
    };
    for (const auto& c : cases) {
        c.event();
        poll();
        EXPECT_TRUE(runner.mainLoop(0)) << c.what;
        // One event buys one frame; the next loop has nothing new to present.
        EXPECT_FALSE(runner.mainLoop(0)) << c.what;
    }
    runner.setRenderer(nullptr);
}

TEST_F(WindowTest, F11SwitchesFullScreenOnAndOff)
{
    key(SDL_KEYDOWN, SDLK_F11);
    key(SDL_KEYUP, SDLK_F11);
    EXPECT_EQ(poll(), Log{});
    // This flag is made of two bits, so the check here passes if either is set, and the one after
    // the second press needs both clear.
    EXPECT_TRUE(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    key(SDL_KEYDOWN, SDLK_F11);
    poll();
    EXPECT_FALSE(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(WindowTest, QuitAndLostDevice)
{
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
    // SDL copies an event when it is pushed, so changing this one does not touch the reset already
    // queued.
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_EQ(poll(), (Log{"recreated", "quit"}));
}

TEST_F(WindowTest, ACloseAskedForIsSeenWithoutTakingAnyEvent)
{
    EXPECT_FALSE(window_->closeRequested());
    key(SDL_KEYDOWN, SDLK_d);
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // The quit is found although a key event is queued ahead of it, and both stay in place for the
    // poll below.
    EXPECT_TRUE(window_->closeRequested());
    EXPECT_EQ(poll(), (Log{"D down", "quit"})) << "looking took nothing";
    EXPECT_FALSE(window_->closeRequested());
}

TEST_F(WindowTest, RunnerHandlersRestoreOnceOnALostDevice)
{
    int recreated = 0;
    SceneRunner::instance().getEventDispatcher().addListener(
        CustomListener::create(kEventRendererRecreated, [&](CustomEvent*) { ++recreated; }), 1);
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
    // Uses the runner's own handlers instead of the logging ones, so the reset reaches the game as
    // a custom event through the dispatcher.
    window_->pollEvents(InputHandlers::forRunner());
    EXPECT_EQ(recreated, 1);
}

} // namespace
