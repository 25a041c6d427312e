// Between the server and a replay worker (pondaria-verify --serve), over the
// worker's standard input and output: the server writes the scratch folder of
// one run as a line (its recording is run.rec there); the worker forks a
// bounded child that replays it there, and writes back a ReplayReport, then
// the child's answer.
#pragma once

#include <cstdint>

struct ReplayReport {
    int32_t status;   // the child's wait status
    int32_t killed;   // 1: it ran past its time on the clock and was killed
    int32_t answered; // 1: it closed its output before that
    uint32_t size;    // of the answer that follows
};

constexpr uint32_t kMaxReplayAnswer = 64 * 1024;
