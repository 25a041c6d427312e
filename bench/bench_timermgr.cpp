// The timer manager's per-frame tick with a handful of timers, as the game
// runs it (every frame, one or two timers due now and then).
#include <benchmark/benchmark.h>

#include "timermgr.h"

namespace {

class Counter : public TimeCallback {
public:
    void onTime(int) override { ++calls; }
    long calls = 0;
};

void BM_TimerTick(benchmark::State& state)
{
    CTimerMgr* mgr = CTimerMgr::Instance();
    std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
    for (Counter& c : counters) {
        mgr->addTimer(&c, 0, 0.2f);
        mgr->addTimer(&c, 1, 10.0f);
    }
    for (auto _ : state)
        mgr->tick(1.0f / 60);
    benchmark::DoNotOptimize(counters.front().calls);
}
BENCHMARK(BM_TimerTick)->Arg(1)->Arg(3)->Arg(16);

} // namespace

BENCHMARK_MAIN();
