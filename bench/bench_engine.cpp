// Cost of one frame of the engine core as the node count grows, and the
// allocations a steady frame makes (expected: none).
#include <benchmark/benchmark.h>

#include "eng/actions.h"
#include "eng/renderer.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

// A node with a scheduled function, as half of the scene's nodes have.
struct Busy : eng::Node {
    static Busy* create() { return eng::autoreleased(new Busy); }
    void tick(float dt) { total += dt; }
    float total = 0;
};

struct NullRenderer : eng::Renderer {
    void beginFrame() override {}
    void endFrame() override {}
};

void BM_FrameUpdate(benchmark::State& state)
{
    eng::SceneRunner& runner = eng::SceneRunner::instance();
    NullRenderer renderer;
    runner.setRenderer(&renderer);
    eng::Scene* scene = eng::Scene::create();
    long calls = 0;
    for (int64_t i = 0; i < state.range(0); ++i) {
        Busy* node = Busy::create();
        scene->addChild(node, static_cast<int>(i % 7));
        node->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveBy::create(0.1f, {1, 0}), eng::CallBack::create([&calls] { ++calls; })})));
        if (i % 2 == 0)
            node->schedule(&Busy::tick, 0.05f);
    }
    runner.runWithScene(scene);
    for (int i = 0; i < 10; ++i) // settle: on stage, pools at size
        runner.mainLoop(1.0f / 60);

    const long before = allocations.load();
    for (auto _ : state)
        runner.mainLoop(1.0f / 60);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(calls);
    runner.reset();
}
BENCHMARK(BM_FrameUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

// Every allocation of the process goes through these, so the benchmark can
// count them. Out of line: inlined, the compiler pairs malloc() with delete
// and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

BENCHMARK_MAIN();
