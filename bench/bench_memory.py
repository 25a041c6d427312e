#!/usr/bin/env python3
"""Peak resident size of a scripted run of the game, beside the sum of the
decoded sizes of every picture it ships.

Runs `pondaria --headless --drive --draw-every-frame` (every frame drawn, so
every texture shown has the renderer's copy, as on a phone) through the start
scene, "Play Now", the splash, the main menu, both games in both modes (half
a minute each) and back, losing and rebuilding the graphics context
(`recreate`) on the way; then reads the process's peak resident size (VmHWM). Headless, because a window on a virtual display
draws through a software GL driver that alone maps some 56 MB. Prints Google
Benchmark-style lines (target: peak <= 80 MB).

    bench/bench_memory.py [--build DIR]
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))


def decoded_size(data):
    """Bytes of the decoded picture (RGBA or RGB), 0 for what is not a picture."""
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        w, h = struct.unpack(">II", data[16:24])
        return w * h * (4 if data[25] in (4, 6) or b"tRNS" in data[:4096] else 3)
    if data[:2] == b"\xff\xd8":
        i = 2
        while i + 9 < len(data):
            marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
            if marker in (0xC0, 0xC1, 0xC2):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                return w * h * 3
            i += 2 + length
    return 0


def pictures_bytes(resources, cptool, work):
    total = 0
    for name in sorted(os.listdir(resources)):
        path = os.path.join(resources, name)
        if name.endswith((".png.cpt", ".jpg.cpt")):
            out = os.path.join(work, name[:-4])
            subprocess.run([cptool, "open", path, out], check=True)
            with open(out, "rb") as f:
                total += decoded_size(f.read())
        elif name.endswith(".pkg"):
            unpacked = os.path.join(work, name + ".d")
            os.makedirs(unpacked)
            subprocess.run([cptool, "unpack", path, unpacked], check=True, stdout=subprocess.DEVNULL)
            for entry in os.listdir(unpacked):
                with open(os.path.join(unpacked, entry), "rb") as f:
                    total += decoded_size(f.read())
    return total


def peak_rss(build):
    os.environ["PONDARIA"] = os.path.join(build, "host", "desktop", "pondaria")
    from drive import Game
    from scenes import ARCADE, GO, PLAY, SORT_GAME, TAP_GAME, scene_type, tap, to_main_menu
    with Game("--draw-every-frame") as game:
        to_main_menu(game)
        game.ok("recreate")
        tap(game, PLAY)
        game.ok("advance 0.5")
        for button in (TAP_GAME, SORT_GAME):
            for arcade in (False, True):
                tap(game, button)
                game.ok("advance 0.6")
                if arcade:
                    tap(game, ARCADE)
                tap(game, GO)
                game.ok("advance 30")
                assert scene_type(game).startswith("CPlayScene"), scene_type(game)
                game.ok("recreate")
                game.ok("advance 1")
                game.ok("key back")
                game.ok("advance 1")
        game.ok("key back")
        game.ok("advance 1")
        assert scene_type(game) == "CMainScene", scene_type(game)
        with open(f"/proc/{game.proc.pid}/status") as f:
            return next(int(line.split()[1]) * 1024 for line in f if line.startswith("VmHWM:"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="bench-memory-")
    try:
        pictures = pictures_bytes(os.path.join(args.build, "Resources"),
                                  os.path.join(args.build, "tools", "cptool", "cptool"), work)
        hwm = peak_rss(args.build)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    mb = 1e6
    print(f"{'Benchmark':<32}{'Bytes':>13}")
    print(f"{'BM_Memory/decoded_pictures':<32}{pictures / mb:10.1f} MB")
    print(f"{'BM_Memory/peak_resident':<32}{hwm / mb:10.1f} MB x_pictures={hwm / pictures:.2f}")


if __name__ == "__main__":
    main()
