#!/usr/bin/env python3
"""From "Play Now" to the main menu in a window, in real time.

Runs pondaria in a window on a private Xvfb display (no drive protocol, so
the clock is the real one and the splash's sheets load while it fades),
clicks "Play Now" once the start scene is up, and times the click to the
main menu's arrival, which the host marks on standard error (its third
"hide_ad": start scene, splash, main menu); the menu's first frame follows
within one frame. x_floor is that time over the splash's own 1.3 s (target:
at most 1.35 s, x_floor <= 1.04). Prints Google Benchmark-style lines.

    bench/bench_splash.py [--build DIR] [--runs N]
"""
import argparse
import os
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from bench_startup import start_xvfb  # noqa: E402

PLAY_NOW = (510, 810)  # design units, origin lower left
FLOOR = 1.3


def one_run(pondaria, display, storage):
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
    game = subprocess.Popen([pondaria, "--storage", storage], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, env=env, text=True)
    scene_changes = queue.Queue()

    def watch():
        for line in game.stderr:
            if "hide_ad" in line:
                scene_changes.put(time.perf_counter())
    threading.Thread(target=watch, daemon=True).start()
    try:
        scene_changes.get(timeout=20)  # the start scene is up
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "Pondaria"], env=env, check=True,
                                capture_output=True, text=True).stdout.split()[0]
        shape = dict(line.split("=") for line in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", window], env=env, check=True, capture_output=True,
            text=True).stdout.split())
        w, h = int(shape["WIDTH"]), int(shape["HEIGHT"])
        x, y = PLAY_NOW[0] * w // 800, (1280 - PLAY_NOW[1]) * h // 1280
        time.sleep(0.5)
        subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y)], env=env, check=True)
        clicked = time.perf_counter()
        subprocess.run(["xdotool", "click", "1"], env=env, check=True)
        scene_changes.get(timeout=10)  # the splash
        return scene_changes.get(timeout=10) - clicked
    finally:
        game.terminate()
        game.wait(timeout=10)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    pondaria = os.path.join(args.build, "host", "desktop", "pondaria")
    xvfb, display = start_xvfb()
    times = []
    try:
        for _ in range(args.runs):
            storage = tempfile.mkdtemp(prefix="bench-splash-")
            try:
                times.append(one_run(pondaria, display, storage))
            finally:
                shutil.rmtree(storage, ignore_errors=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
    median = statistics.median(times)
    print(f"{'Benchmark':<32}{'Median':>13} {'Worst':>13} {'Runs':>10}")
    print(f"{'BM_Splash/play_now_to_menu':<32}{median * 1e3:10.1f} ms {max(times) * 1e3:10.1f} ms {len(times):10d}"
          f" x_floor={median / FLOOR:.3f}")


if __name__ == "__main__":
    main()
