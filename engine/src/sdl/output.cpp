// Windows and offscreen targets on SDL2, and the window's input.
#include "eng/output.h"

#include "pngfile.h"
#include "sdlrenderer.h"

#include "eng/letterbox.h"
#include "eng/scenerunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace eng {

struct Output::Impl {
    SDL_Window* window = nullptr;   // owned; null offscreen
    SDL_Surface* surface = nullptr; // owned; the offscreen target
    void* pixels = nullptr;         // owned; the offscreen target's pixels
    SdlRenderer renderer{nullptr};
    bool background = false;
    float aspect = 0;                    // a window's picture keeps the shape it was opened with
    Rect box;                            // where a window's picture lies in its drawable, pixels
    std::map<SDL_FingerID, int> fingers; // fingers down, and their touch ids

    ~Impl()
    {
        SDL_Renderer* device = renderer.device();
        renderer.bind(nullptr);
        if (device)
            SDL_DestroyRenderer(device);
        if (window)
            SDL_DestroyWindow(window);
        if (surface)
            SDL_FreeSurface(surface);
        std::free(pixels);
    }

    SDL_Renderer* createDevice() const
    {
        if (!window)
            return SDL_CreateSoftwareRenderer(surface);
        SDL_Renderer* device = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        return device ? device : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }

    Size drawableSize() const
    {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer.device(), &w, &h);
        return {float(w), float(h)};
    }

    // The picture goes in the letterbox: drawing is clipped to it and the
    // view's frame is its size, so the design area is never stretched.
    void fitBox()
    {
        if (!window)
            return;
        renderer.setNeedsDrawing(); // the bars and the picture move
        box = letterbox(aspect, drawableSize());
        const SDL_Rect viewport{int(box.origin.x), int(box.origin.y), int(box.size.width), int(box.size.height)};
        SDL_RenderSetViewport(renderer.device(), &viewport);
        if (View* view = SceneRunner::instance().getView())
            view->setFrameSize(box.size.width, box.size.height);
    }

    void toggleFullscreen()
    {
        const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    // A point of the window (in its units) as a touch in design units.
    void touch(const InputHandlers& h, TouchPhase phase, int id, float x, float y) const
    {
        int w = 0, height = 0;
        SDL_GetWindowSize(window, &w, &height);
        touchInBox(h, phase, id, windowToBox({x, y}, {float(w), float(height)}, drawableSize(), box));
    }

    void touchInBox(const InputHandlers& h, TouchPhase phase, int id, Vec2 pixel) const
    {
        if (!h.touch)
            return;
        const View* view = SceneRunner::instance().getView();
        h.touch(phase, id, view ? view->screenToDesign(pixel) : Vec2(pixel.x, box.size.height - pixel.y));
    }

    // Each finger on a touch screen is a touch of its own, numbered from 0 in
    // the order they came down (a number is free again once its finger is up).
    // SDL's renderer gives fingers in fractions of its viewport, the letterbox.
    void finger(const InputHandlers& h, TouchPhase phase, const SDL_TouchFingerEvent& f)
    {
        auto found = fingers.find(f.fingerId);
        if (found == fingers.end()) {
            if (phase != TouchPhase::Began)
                return;
            int id = 0;
            while (std::any_of(fingers.begin(), fingers.end(), [id](const auto& e) { return e.second == id; }))
                ++id;
            found = fingers.emplace(f.fingerId, id).first;
        }
        touchInBox(h, phase, found->second, {f.x * box.size.width, f.y * box.size.height});
        if (phase == TouchPhase::Ended)
            fingers.erase(found);
    }

    void setBackground(const InputHandlers& h, bool on)
    {
        if (background == on)
            return;
        background = on;
        const auto& handler = on ? h.enterBackground : h.enterForeground;
        if (handler)
            handler();
    }
};

namespace {

int keyCodeOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_MENU:
    case SDLK_F1: return KeyCode::Menu;
    default: return -1;
    }
}

} // namespace

InputHandlers InputHandlers::forRunner()
{
    InputHandlers h;
    h.touch = [](TouchPhase phase, int id, Vec2 location) {
        SceneRunner::instance().getEventDispatcher().dispatchTouch(phase, id, location);
    };
    h.key = [](int keyCode, bool pressed) {
        SceneRunner::instance().getEventDispatcher().dispatchKey(keyCode, pressed);
    };
    h.surfaceRecreated = [] { SceneRunner::instance().restoreAfterContextLoss(); };
    return h;
}

Output::Output(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Output::~Output() = default;

std::unique_ptr<Output> Output::openWindow(const std::string& title, int width, int height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Output: no video: %s\n", SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* device = impl->window ? impl->createDevice() : nullptr;
    if (!device) {
        std::fprintf(stderr, "Output: cannot open a %dx%d window: %s\n", width, height, SDL_GetError());
        return nullptr;
    }
    impl->renderer.bind(device);
    impl->aspect = float(width) / float(height);
    impl->fitBox();
    return std::unique_ptr<Output>(new Output(std::move(impl)));
}

std::unique_ptr<Output> Output::createOffscreen(int width, int height)
{
    auto impl = std::make_unique<Impl>();
    // Cleared pages straight from the system, touched only when a frame is
    // drawn: a headless run pays for them at its first shot, not at start.
    if (width > 0 && height > 0 && (impl->pixels = std::calloc(std::size_t(width) * std::size_t(height), 4)))
        impl->surface =
            SDL_CreateRGBSurfaceWithFormatFrom(impl->pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* device = impl->surface ? impl->createDevice() : nullptr;
    if (!device) {
        std::fprintf(stderr, "Output: cannot make a %dx%d target: %s\n", width, height, SDL_GetError());
        return nullptr;
    }
    impl->renderer.bind(device);
    return std::unique_ptr<Output>(new Output(std::move(impl)));
}

Renderer& Output::renderer()
{
    return impl_->renderer;
}

Size Output::pixelSize() const
{
    return impl_->window ? impl_->box.size : impl_->drawableSize();
}

bool Output::isWindow() const
{
    return impl_->window != nullptr;
}

std::vector<Color4B> Output::readPixels() const
{
    const Size size = pixelSize();
    const int w = int(size.width), h = int(size.height);
    static_assert(sizeof(Color4B) == 4, "Color4B is read as RGBA32 bytes");
    std::vector<Color4B> pixels(size_t(w) * size_t(h));
    if (SDL_RenderReadPixels(impl_->renderer.device(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        std::fprintf(stderr, "Output: cannot read the frame: %s\n", SDL_GetError());
        pixels.clear();
    }
    return pixels;
}

Color4B Output::pixelAt(int x, int y) const
{
    Color4B pixel{0, 0, 0, 0};
    const SDL_Rect one{x + int(impl_->box.origin.x), y + int(impl_->box.origin.y), 1, 1};
    SDL_RenderReadPixels(impl_->renderer.device(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    return pixel;
}

bool Output::saveFrame(const std::string& path) const
{
    const Size size = pixelSize();
    const bool saved = writePng(path, readPixels(), int(size.width), int(size.height));
    if (!saved)
        std::fprintf(stderr, "Output: cannot save %s\n", path.c_str());
    // The frame's copies, each the size of the target, are gone: their memory goes back too.
    SceneRunner::returnFreeMemory();
    return saved;
}

void Output::recreate()
{
    SDL_Renderer* old = impl_->renderer.device();
    impl_->renderer.bind(nullptr);
    SDL_DestroyRenderer(old);
    SDL_Renderer* device = impl_->createDevice();
    if (!device)
        std::fprintf(stderr, "Output: cannot rebuild the renderer: %s\n", SDL_GetError());
    impl_->renderer.bind(device);
    impl_->fitBox();
}

void Output::waitForEvent(double seconds)
{
    if (seconds <= 0)
        return;
    // Rounded up, so a wait never ends early and spins on what is left.
    const int ms = int(std::ceil(seconds * 1000));
    // SDL waits on a shown window's events; for a hidden one it would poll.
    if (impl_->window && !impl_->background)
        SDL_WaitEventTimeout(nullptr, ms);
    else
        SDL_Delay(Uint32(ms));
}

bool Output::closeRequested() const
{
    if (!impl_->window)
        return false;
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

void Output::pollEvents(const InputHandlers& h)
{
    if (!impl_->window)
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            if (h.quit)
                h.quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                impl_->fitBox();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                impl_->renderer.setNeedsDrawing(); // what was covered has to be drawn again
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                impl_->setBackground(h, true);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                impl_->setBackground(h, false);
            }
            break;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            recreate();
            if (h.surfaceRecreated)
                h.surfaceRecreated();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat)
                break;
            if (e.key.keysym.sym == SDLK_F11) {
                if (e.type == SDL_KEYDOWN)
                    impl_->toggleFullscreen();
            } else if (keyCodeOf(e.key.keysym.sym) >= 0) {
                if (h.key)
                    h.key(keyCodeOf(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            } else if (h.namedKey) {
                h.namedKey(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            }
            break;
        // A touch screen's fingers come as fingers; the mouse SDL makes of them is left out.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                impl_->touch(h, e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, 0,
                             float(e.button.x), float(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
                impl_->touch(h, TouchPhase::Moved, 0, float(e.motion.x), float(e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            impl_->finger(h, phase, e.tfinger);
            break;
        }
        default: break;
        }
    }
}

} // namespace eng
