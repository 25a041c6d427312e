// Frame cost of the engine's drawing against the best SDL calls for the same
// picture, and how long main-thread frames get while sheets load asynchronously.
#include <benchmark/benchmark.h>

#include "eng/fileutils.h"
#include "eng/output.h"
#include "eng/renderer.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/spriteframe.h"
#include "eng/spriteframecache.h"
#include "eng/texture.h"
#include "eng/texturecache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <time.h>
#include <vector>

namespace {

using namespace eng;

constexpr int kWidth = 800, kHeight = 1280;
constexpr int kSheet = 1024, kCell = 100, kSprites = 60;

std::vector<unsigned char> noise(int w, int h, int channels, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * size_t(channels));
    for (auto& p : pixels)
        p = static_cast<unsigned char>(rng());
    return pixels;
}

// Sprite i: cell i of the sheet (10 to a row), laid out 6 across, 10 down.
SDL_FRect cellOf(int i)
{
    return {float(i % 10 * kCell), float(i / 10 * kCell), kCell, kCell};
}
Vec2 centreOf(int i)
{
    return {float(80 + i % 6 * 128), float(100 + i / 6 * 120)};
}

struct Pictures {
    std::vector<unsigned char> background = noise(kWidth, kHeight, 3, 1);
    std::vector<unsigned char> sheet = noise(kSheet, kSheet, 4, 2);
};
const Pictures& pictures()
{
    static const Pictures p;
    return p;
}

// The four pictures: the cells as they are, turned 30 degrees, at 1.5 times
// their size, and from a sheet without alpha.
struct Look {
    float rotation = 0, scale = 1;
    bool sheetAlpha = true;
};
const Look kPlain{}, kTurned{30, 1, true}, kScaled{0, 1.5f, true}, kOpaque{0, 1, false};

Texture* sheetTexture(const Look& look)
{
    return look.sheetAlpha ? Texture::createWithData(pictures().sheet.data(), PixelFormat::RGBA8888, kSheet, kSheet,
                                                     Size(kSheet, kSheet))
                           : Texture::createWithData(pictures().sheet.data(), PixelFormat::RGB888, kSheet, kSheet,
                                                     Size(kSheet, kSheet));
}

// The picture through the engine: a scene of sprites drawn through the view.
class EngineFrame {
public:
    explicit EngineFrame(const Look& look) : out_(Output::createOffscreen(kWidth, kHeight))
    {
        out_->renderer().setDrawingEveryFrame(true); // the same picture again is the work measured
        SceneRunner::instance().reset();
        view_ = View::create("bench");
        view_->setFrameSize(kWidth, kHeight);
        view_->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
        SceneRunner::instance().setView(view_);
        Texture* bg = Texture::createWithData(pictures().background.data(), PixelFormat::RGB888, kWidth, kHeight,
                                              Size(kWidth, kHeight));
        Texture* sheet = sheetTexture(look);
        scene_ = Scene::create();
        scene_->retain();
        Sprite* background = Sprite::createWithTexture(bg);
        background->setPosition(kWidth / 2.f, kHeight / 2.f);
        scene_->addChild(background, -1);
        for (int i = 0; i < kSprites; ++i) {
            const SDL_FRect c = cellOf(i);
            Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, Rect(c.x, c.y, c.w, c.h)));
            s->setPosition(centreOf(i));
            s->setRotation(look.rotation);
            s->setScale(look.scale);
            scene_->addChild(s);
        }
    }
    ~EngineFrame()
    {
        scene_->release();
        SceneRunner::instance().reset();
    }

    void draw()
    {
        Renderer& r = out_->renderer();
        r.beginFrame();
        scene_->visit(r, view_->designToScreenTransform());
        r.endFrame();
    }
    std::vector<Color4B> pixels() const { return out_->readPixels(); }
    size_t drawCalls() { return out_->renderer().drawCalls(); }

private:
    std::unique_ptr<Output> out_;
    View* view_ = nullptr;
    Scene* scene_ = nullptr;
};

SDL_Texture* upload(SDL_Renderer* r, Uint32 format, int w, int h, const std::vector<unsigned char>& pixels, int bpp,
                    SDL_BlendMode blend)
{
    SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * bpp);
    SDL_SetTextureBlendMode(t, blend);
    return t;
}

// The same picture by the best sequence of SDL calls we know: one copy per
// sprite, unblended where nothing shows through, turned copies blended (SDL
// turns those fastest).
class FloorFrame {
public:
    explicit FloorFrame(const Look& look)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
          r_(SDL_CreateSoftwareRenderer(surface_)),
          look_(look)
    {
        bg_ = upload(r_, SDL_PIXELFORMAT_RGB24, kWidth, kHeight, pictures().background, 3, SDL_BLENDMODE_NONE);
        sheet_ = look.sheetAlpha || look.rotation != 0
                     ? upload(r_, look.sheetAlpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, kSheet, kSheet,
                              pictures().sheet, look.sheetAlpha ? 4 : 3, SDL_BLENDMODE_BLEND)
                     : upload(r_, SDL_PIXELFORMAT_RGB24, kSheet, kSheet, pictures().sheet, 3, SDL_BLENDMODE_NONE);
        const int side = int(std::lround(kCell * look.scale));
        for (int i = 0; i < kSprites; ++i) {
            const SDL_FRect c = cellOf(i);
            const Vec2 centre = centreOf(i);
            cells_.push_back({int(c.x), int(c.y), kCell, kCell});
            places_.push_back({int(centre.x) - side / 2, kHeight - int(centre.y) - side / 2, side, side});
        }
    }
    ~FloorFrame()
    {
        SDL_DestroyRenderer(r_);
        SDL_FreeSurface(surface_);
    }

    void draw()
    {
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        SDL_RenderCopy(r_, bg_, nullptr, nullptr);
        for (int i = 0; i < kSprites; ++i) {
            if (look_.rotation != 0)
                SDL_RenderCopyEx(r_, sheet_, &cells_[size_t(i)], &places_[size_t(i)], look_.rotation, nullptr,
                                 SDL_FLIP_NONE);
            else
                SDL_RenderCopy(r_, sheet_, &cells_[size_t(i)], &places_[size_t(i)]);
        }
        SDL_RenderPresent(r_);
    }
    std::vector<Color4B> pixels() const
    {
        std::vector<Color4B> p(size_t(kWidth) * kHeight);
        SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, p.data(), kWidth * 4);
        return p;
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* r_;
    Look look_;
    SDL_Texture *bg_ = nullptr, *sheet_ = nullptr;
    std::vector<SDL_Rect> cells_, places_;
};

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

size_t differingPixels(const std::vector<Color4B>& a, const std::vector<Color4B>& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b;
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// The engine's frame and its floor, turn about, so both see the same load on
// the machine; the time is the engine's, the counters its floor's and the
// ratio of their medians.
void BM_RenderFrame(benchmark::State& state, const Look& look)
{
    EngineFrame engine(look);
    FloorFrame floor(look);
    engine.draw();
    floor.draw();
    const size_t differ = differingPixels(engine.pixels(), floor.pixels());
    std::vector<double> engineMs, floorMs;
    for (auto _ : state) {
        engineMs.push_back(millisecondsOf([&] { engine.draw(); }));
        floorMs.push_back(millisecondsOf([&] { floor.draw(); }));
        state.SetIterationTime(engineMs.back() / 1e3);
    }
    state.counters["floor_ms"] = median(floorMs);
    state.counters["engine_ms"] = median(engineMs);
    state.counters["ratio"] = median(engineMs) / median(floorMs);
    state.counters["pixels_off_floor"] = double(differ);
    state.counters["draw_calls"] = double(engine.drawCalls());
}
BENCHMARK_CAPTURE(BM_RenderFrame, plain, kPlain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderFrame, turned30, kTurned)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderFrame, scaled1_5, kScaled)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderFrame, opaque_sheet, kOpaque)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frames of a loading screen while 20 sheets of 1024 x 1024 decode on the
// workers; each arriving picture has its sheet's 100 frames registered, as the
// game's loader does. Each round first runs as many frames of the same screen
// with nothing loading as the last load took, so the two longest frames
// (max_frame_ms, idle_max_frame_ms) face the same machine: over_idle_ms is
// their difference (target <= 2). The _cpu_ counters are the most processor
// time the main thread spent on one frame.
//
// The screen is the game's full 800 x 1280 design area (a background and a
// row of progress sprites) drawn through the view, but onto a 200 x 320
// target: the software rasteriser takes some 40 ms to fill a full-size frame,
// work a phone's graphics chip does off the main thread, and it would hide
// what the counter is for, the main-thread cost that loading adds.
std::string sheetText()
{
    std::string text = "<spritesheet width=\"1024\" height=\"1024\">\n";
    for (int i = 0; i < 100; ++i) {
        const SDL_FRect c = cellOf(i);
        text += "<frame name=\"cell" + std::to_string(i) + ".png\" x=\"" + std::to_string(int(c.x)) + "\" y=\"" +
                std::to_string(int(c.y)) + "\" width=\"100\" height=\"100\" original-width=\"100\" " +
                "original-height=\"100\"/>\n";
    }
    return text + "</spritesheet>\n";
}

std::vector<std::string> writeSheets(const std::string& dir, int count)
{
    const std::string text = sheetText();
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const auto pixels = noise(kSheet, kSheet, 4, 10u + unsigned(i));
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(pixels.data()), kSheet, kSheet,
                                                            32, kSheet * 4, SDL_PIXELFORMAT_RGBA32);
        names.push_back(dir + "/sheet" + std::to_string(i));
        IMG_SavePNG(s, (names.back() + ".png").c_str());
        SDL_FreeSurface(s);
        FileUtils::writeFileAtomically(names.back() + ".plist", text.data(), text.size());
    }
    return names;
}

Scene* loadingScreen(Texture* background, Texture* bar)
{
    Scene* scene = Scene::create();
    Sprite* bg = Sprite::createWithTexture(background);
    bg->setPosition(kWidth / 2.f, kHeight / 2.f);
    scene->addChild(bg, -1);
    for (int i = 0; i < 20; ++i) {
        Sprite* step = Sprite::createWithTexture(bar);
        step->setPosition(float(100 + i * 30), 200);
        scene->addChild(step);
    }
    return scene;
}

// The longest frame by the clock, and the most main-thread processor time a
// frame took: a gap between the two is time the thread waited or was preempted.
struct Longest {
    double wallMs = 0, cpuMs = 0;
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// Runs frames while `more()`; returns how many ran.
int runFrames(SceneRunner& runner, const std::function<bool()>& more, Longest& longest)
{
    int frames = 0;
    for (; more(); ++frames) {
        const double cpu = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        runner.mainLoop(1.f / 60);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        longest.wallMs = std::max(longest.wallMs, took.count());
        longest.cpuMs = std::max(longest.cpuMs, threadCpuMs() - cpu);
    }
    return frames;
}

void BM_AsyncLoad(benchmark::State& state)
{
    char tmpl[] = "/tmp/benchsheetsXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::vector<std::string> sheets = writeSheets(dir, 20);
    SceneRunner& runner = SceneRunner::instance();
    runner.reset();
    View* view = View::create("bench");
    view->setFrameSize(200, 320);
    view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
    runner.setView(view);
    auto out = Output::createOffscreen(200, 320);
    out->renderer().setDrawingEveryFrame(true); // as a loading screen whose bar moves
    runner.setRenderer(&out->renderer());
    const auto barPixels = noise(24, 24, 4, 3);
    runner.runWithScene(
        loadingScreen(Texture::createWithData(pictures().background.data(), PixelFormat::RGB888, kWidth, kHeight,
                                              Size(kWidth, kHeight)),
                      Texture::createWithData(barPixels.data(), PixelFormat::RGBA8888, 24, 24, Size(24, 24))));
    runner.mainLoop(1.f / 60); // uploads the screen's textures
    Longest idle, loading;
    int frames = 0, lastLoad = 120;
    for (auto _ : state) {
        state.PauseTiming();
        int idleFrames = 0;
        runFrames(
            runner, [&] { return idleFrames++ < lastLoad; }, idle);
        state.ResumeTiming();
        int loaded = 0;
        for (const std::string& sheet : sheets)
            TextureCache::instance().addImageAsync(sheet + ".png", [&loaded, sheet](Texture* texture) {
                if (texture)
                    SpriteFrameCache::instance().addSpriteFramesWithFile(sheet + ".plist", texture);
                ++loaded;
            });
        lastLoad = runFrames(
            runner, [&] { return loaded < int(sheets.size()); }, loading);
        frames += lastLoad;
        state.PauseTiming();
        SpriteFrameCache::instance().removeAllSpriteFrames();
        TextureCache::instance().removeAllTextures();
        state.ResumeTiming();
    }
    state.counters["max_frame_ms"] = loading.wallMs;
    state.counters["max_frame_cpu_ms"] = loading.cpuMs;
    state.counters["idle_max_frame_ms"] = idle.wallMs;
    state.counters["idle_max_frame_cpu_ms"] = idle.cpuMs;
    state.counters["over_idle_ms"] = loading.wallMs - idle.wallMs;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    runner.reset();
    std::system(("rm -rf " + dir).c_str());
}
BENCHMARK(BM_AsyncLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
