// Whether this platform runs worker threads: a browser page built without
// shared memory has only its main thread, so work meant for workers runs there.
#pragma once

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ENG_WORKER_THREADS 0
#else
#define ENG_WORKER_THREADS 1
#endif
