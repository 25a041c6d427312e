// Frame cost of the engine's drawing against SDL_RenderGeometry alone, and
// how long main-thread frames get while sheets load asynchronously.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <time.h>
#include <vector>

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
SDL_FRect cellOf(int i) { return {float(i % 10 * kCell), float(i / 10 * kCell), kCell, kCell}; }
Vec2 centreOf(int i) { return {float(80 + i % 6 * 128), float(100 + i / 6 * 120)}; }

struct Pictures {
    std::vector<unsigned char> background = noise(kWidth, kHeight, 3, 1);
    std::vector<unsigned char> sheet = noise(kSheet, kSheet, 4, 2);
};
const Pictures& pictures()
{
    static const Pictures p;
    return p;
}

void BM_RenderFrame_Engine(benchmark::State& state)
{
    SceneRunner::instance().reset();
    View* view = View::create("bench");
    view->setFrameSize(kWidth, kHeight);
    view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
    SceneRunner::instance().setView(view);
    auto out = Output::createOffscreen(kWidth, kHeight);
    Texture* bg = Texture::createWithData(pictures().background.data(), PixelFormat::RGB888, kWidth, kHeight,
                                          Size(kWidth, kHeight));
    Texture* sheet = Texture::createWithData(pictures().sheet.data(), PixelFormat::RGBA8888, kSheet, kSheet,
                                             Size(kSheet, kSheet));
    Scene* scene = Scene::create();
    scene->retain();
    Sprite* background = Sprite::createWithTexture(bg);
    background->setPosition(kWidth / 2.f, kHeight / 2.f);
    scene->addChild(background, -1);
    for (int i = 0; i < kSprites; ++i) {
        const SDL_FRect c = cellOf(i);
        Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, Rect(c.x, c.y, c.w, c.h)));
        s->setPosition(centreOf(i));
        scene->addChild(s);
    }
    Renderer& r = out->renderer();
    for (auto _ : state) {
        r.beginFrame();
        scene->visit(r, view->designToScreenTransform());
        r.endFrame();
    }
    state.counters["draw_calls"] = double(r.drawCalls());
    scene->release();
    SceneRunner::instance().reset();
}
BENCHMARK(BM_RenderFrame_Engine)->Unit(benchmark::kMillisecond);

void addQuad(std::vector<SDL_Vertex>& v, std::vector<int>& idx, SDL_FRect dst, SDL_FRect src, float tw, float th)
{
    const int base = int(v.size());
    const SDL_Color white{255, 255, 255, 255};
    v.push_back({{dst.x, dst.y}, white, {src.x / tw, src.y / th}});
    v.push_back({{dst.x, dst.y + dst.h}, white, {src.x / tw, (src.y + src.h) / th}});
    v.push_back({{dst.x + dst.w, dst.y}, white, {(src.x + src.w) / tw, src.y / th}});
    v.push_back({{dst.x + dst.w, dst.y + dst.h}, white, {(src.x + src.w) / tw, (src.y + src.h) / th}});
    idx.insert(idx.end(), {base, base + 1, base + 2, base + 3, base + 2, base + 1});
}

SDL_Texture* upload(SDL_Renderer* r, Uint32 format, int w, int h, const std::vector<unsigned char>& pixels, int bpp)
{
    SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * bpp);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void BM_RenderFrame_RawSDL(benchmark::State& state)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* bg = upload(r, SDL_PIXELFORMAT_RGB24, kWidth, kHeight, pictures().background, 3);
    SDL_Texture* sheet = upload(r, SDL_PIXELFORMAT_RGBA32, kSheet, kSheet, pictures().sheet, 4);
    std::vector<SDL_Vertex> bgVertices, vertices;
    std::vector<int> bgIndices, indices;
    addQuad(bgVertices, bgIndices, {0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}, kWidth, kHeight);
    for (int i = 0; i < kSprites; ++i) {
        const Vec2 c = centreOf(i);
        addQuad(vertices, indices, {c.x - kCell / 2.f, kHeight - c.y - kCell / 2.f, kCell, kCell}, cellOf(i), kSheet,
                kSheet);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, bg, bgVertices.data(), 4, bgIndices.data(), 6);
        SDL_RenderGeometry(r, sheet, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
        SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_RenderFrame_RawSDL)->Unit(benchmark::kMillisecond);

// The frames of a loading screen while 20 sheets of 1024 x 1024 decode on the
// workers; each arriving picture has its sheet's 100 frames registered, as the
// game's loader does. The counter is the longest frame's main-thread time,
// next to the longest frame of the same screen with nothing loading and the
// most processor time the main thread spent on one frame while loading.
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
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(pixels.data()), kSheet,
                                                            kSheet, 32, kSheet * 4, SDL_PIXELFORMAT_RGBA32);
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
    runner.setRenderer(&out->renderer());
    const auto barPixels = noise(24, 24, 4, 3);
    runner.runWithScene(loadingScreen(
        Texture::createWithData(pictures().background.data(), PixelFormat::RGB888, kWidth, kHeight,
                                Size(kWidth, kHeight)),
        Texture::createWithData(barPixels.data(), PixelFormat::RGBA8888, 24, 24, Size(24, 24))));
    runner.mainLoop(1.f / 60);  // uploads the screen's textures
    int idleFrames = 0;
    Longest idle, loading;
    runFrames(runner, [&] { return idleFrames++ < 60; }, idle);

    int frames = 0;
    for (auto _ : state) {
        int loaded = 0;
        for (const std::string& sheet : sheets)
            TextureCache::instance().addImageAsync(sheet + ".png", [&loaded, sheet](Texture* texture) {
                if (texture)
                    SpriteFrameCache::instance().addSpriteFramesWithFile(sheet + ".plist", texture);
                ++loaded;
            });
        frames += runFrames(runner, [&] { return loaded < int(sheets.size()); }, loading);
        state.PauseTiming();
        SpriteFrameCache::instance().removeAllSpriteFrames();
        TextureCache::instance().removeAllTextures();
        state.ResumeTiming();
    }
    state.counters["max_frame_ms"] = loading.wallMs;
    state.counters["max_frame_cpu_ms"] = loading.cpuMs;
    state.counters["idle_max_frame_ms"] = idle.wallMs;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    runner.reset();
    std::system(("rm -rf " + dir).c_str());
}
BENCHMARK(BM_AsyncLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
