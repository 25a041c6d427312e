// A replay's process bounded in CPU time, memory, files and time, and confined
// by the kernel (Landlock): it may write only beneath its scratch folder, and
// open no TCP connection, whatever the code it runs does. Reading stays open
// (the game's libraries and resources).
#pragma once

#include <cstdint>

struct WorkerLimits {
    int cpuSeconds = 10;                      // a 30 s race takes a small part of one
    int64_t memoryBytes = int64_t(512) << 20; // address space, the game's libraries included
    int64_t maxFrames = 60 * 60 * 60;         // an hour of play
    int64_t fileBytes = int64_t(16) << 20;    // the largest file the worker may write
    int wallSeconds = 30;                     // also when it waits on something rather than compute
};

/// The Landlock version this kernel offers; 0 when it has none.
int landlockVersion();

/// Confines this process and what it executes to writing beneath `folder`,
/// without TCP (version 4 on). Only async-signal-safe calls, so it may run
/// between fork and exec. False when the kernel refused.
bool confineTo(const char* folder, int version);

/// Bounds this process in CPU time, address space, file size and open files,
/// leaves it no core file, and confines it to `folder` when `landlock` is not
/// 0. Only async-signal-safe calls. False when one could not be set.
bool boundTo(const char* folder, const WorkerLimits& limits, int landlock);
