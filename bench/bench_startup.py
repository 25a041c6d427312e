#!/usr/bin/env python3
"""Start-up of the game against its floor, run side by side and in turn.

Times launch to the first answered frame of the start scene (`pondaria
--drive`, answer to `step 1`) and launch to the first presented frame of
build/bench/startup_peer, a bare SDL program with video, image and font
support. Headless, and in a window on a private Xvfb display. Prints Google
Benchmark-style lines; x_peer is the game's median over the peer's (target
<= 1.5).

    bench/bench_startup.py [--build DIR] [--runs N] [--no-window]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def first_line_time(cmd, env, stdin_text):
    """Seconds from launch to the first line on standard output."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    proc.stdin.write(stdin_text.encode())
    proc.stdin.flush()
    line = proc.stdout.readline()
    elapsed = time.perf_counter() - start
    proc.stdin.close()
    proc.stdout.read()
    proc.wait(timeout=30)
    if not line.startswith(b'{"ok":true'):
        sys.exit(f"bench_startup: {cmd[0]} answered {line!r}")
    return elapsed


def start_xvfb():
    for display in range(90, 140):
        if os.path.exists(f"/tmp/.X11-unix/X{display}") or os.path.exists(f"/tmp/.X{display}-lock"):
            continue
        proc = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1024x1400x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                return proc, f":{display}"
            if proc.poll() is not None:
                break
            time.sleep(0.05)
        proc.kill()
    sys.exit("bench_startup: cannot start Xvfb")


def measure(name, game, peer, env, runs):
    game_times, peer_times = [], []
    for _ in range(runs):
        peer_times.append(first_line_time(peer, env, ""))
        game_times.append(first_line_time(game, env, "step 1\nquit\n"))
    g, p = statistics.median(game_times), statistics.median(peer_times)
    print(f"{name + '/peer':<32}{p * 1e3:10.2f} ms {min(peer_times) * 1e3:10.2f} ms {runs:10d}")
    print(f"{name + '/game':<32}{g * 1e3:10.2f} ms {min(game_times) * 1e3:10.2f} ms {runs:10d} x_peer={g / p:.3f}")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"))
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--no-window", action="store_true")
    args = parser.parse_args()
    pondaria = os.path.join(args.build, "host", "desktop", "pondaria")
    peer = [os.path.join(args.build, "bench", "startup_peer")]
    storage = tempfile.mkdtemp(prefix="bench-startup-")
    try:
        game = [pondaria, "--drive", "--storage", storage, "--epoch", "1700000000"]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        print(f"{'Benchmark':<32}{'Median':>13} {'Best':>13} {'Runs':>10}")
        measure("BM_Startup_Headless", game + ["--headless"], peer, dict(env, SDL_VIDEODRIVER="dummy"), args.runs)
        if not args.no_window:
            xvfb, display = start_xvfb()
            try:
                measure("BM_Startup_Window", game, peer, dict(env, DISPLAY=display, SDL_VIDEODRIVER="x11"), args.runs)
            finally:
                xvfb.terminate()
                xvfb.wait()
    finally:
        shutil.rmtree(storage, ignore_errors=True)


if __name__ == "__main__":
    main()
