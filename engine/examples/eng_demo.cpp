// eng-demo: a window (or with --shot FILE, one offscreen frame saved as PNG)
// showing raw-data textures, opacity, a drawn polygon and a TTF label.
#include "eng/drawing.h"
#include "eng/output.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/texture.h"
#include "eng/ttflabel.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace eng;

namespace {

// The scene is laid out in these units whatever the output size, and the drawn band takes its
// width from them too.
constexpr float kDesignWidth = 800, kDesignHeight = 1280;

const char kUsage[] = "usage: eng-demo [--shot FILE] [--font TTF]\n"
                      "  --shot FILE  draw one offscreen frame into the PNG file FILE instead of opening a window\n"
                      "  --font TTF   the label's font (default: DejaVu Sans Bold)\n"
                      "  --help       this text\n"
                      "exit status: 0 done, 1 no window or the frame could not be saved, 2 bad usage\n";

// Returns the exit status as well as printing, so that main can end with `return usage(...)`.
int usage(const std::string& message)
{
    std::fprintf(stderr, "eng-demo: %s\n%s", message.c_str(), kUsage);
    return 2;
}

Scene* buildScene(const std::string& font)
{
    Scene* scene = Scene::create(); // the renderer clears to black: the background
    // One element a pixel, row after row: 100 x 100 of four bytes each, so the count must change
    // with the width and height given to the texture below.
    const std::vector<Color4B> red(100 * 100, Color4B{255, 0, 0, 255});
    Texture* square = Texture::createWithData(red.data(), PixelFormat::RGBA8888, 100, 100, Size(100, 100));
    Sprite* opaque = Sprite::createWithTexture(square);
    opaque->setPosition(200, 300);
    scene->addChild(opaque);
    Sprite* faded = Sprite::createWithTexture(square);
    faded->setPosition(600, 900);
    // Both sprites share the one 100 x 100 texture; this one covers 200 x 200 units, at 128/255,
    // about half, opacity.
    faded->setScale(2);
    faded->setOpacity(128);
    scene->addChild(faded);
    scene->addChild(DrawNode::create([](Renderer& r) {
        const Vec2 band[] = {{0, 0}, {kDesignWidth, 0}, {kDesignWidth, 50}, {0, 50}};
        r.drawSolidPoly(band, 4, Color4F{0, 1, 0, 1});
    }));
    TtfLabel* title = TtfLabel::create("eng-demo", font, 48);
    title->setColor({255, 255, 255});
    title->setPosition(400, 640);
    scene->addChild(title);
    return scene;
}

} // namespace

int main(int argc, char** argv)
{
    // Init
    std::string shot, font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (flag != "--shot" && flag != "--font")
            return usage("unknown option " + flag);
        // Steps on to the option's value. The end test must come first, as argv[argc] is null:
        // with `--shot` alone, i goes from 1 to 2, equals argc and ends in the usage text. An
        // empty value is refused too, since an empty `shot` means window mode below.
        if (++i == argc || !*argv[i])
            return usage(flag + " needs " + (flag == "--shot" ? "FILE" : "TTF"));
        (flag == "--shot" ? shot : font) = argv[i];
    }
    const bool offscreen = !shot.empty();
    // The window is half the design size on both axes (400/800 = 640/1280), so ExactFit scales
    // evenly; offscreen, one unit is one pixel.
    const int width = offscreen ? 800 : 400, height = offscreen ? 1280 : 640;
    auto output = offscreen ? Output::createOffscreen(width, height) : Output::openWindow("eng-demo", width, height);
    if (!output)
        return 1;
    SceneRunner& runner = SceneRunner::instance();
    View* view = View::create("eng-demo");
    view->setFrameSize(float(width), float(height));
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::ExactFit);
    runner.setView(view);
    runner.setRenderer(&output->renderer());
    runner.runWithScene(buildScene(font));

    // Update and draw
    if (offscreen) {
        // A zero step draws the scene in its starting state, with no time passed.
        runner.mainLoop(0);
        return output->saveFrame(shot) ? 0 : 1;
    }
    bool running = true;
    InputHandlers input = InputHandlers::forRunner();
    // Captures `running` by reference, so `input` must not outlive it.
    input.quit = [&running] { running = false; };
    while (running) {
        output->pollEvents(input);
        // The step is the nominal interval, not measured time. A quit seen in pollEvents still
        // lets this last frame run before the loop ends.
        runner.mainLoop(float(runner.getFrameInterval()));
        std::this_thread::sleep_for(std::chrono::duration<double>(runner.getFrameInterval()));
    }

    // De-init
    runner.reset();
    return 0;
}
