#!/usr/bin/env python3
"""Peak resident size of a scripted run of the game, beside the sum of the
decoded sizes of every picture it ships.

Runs `pondaria --headless --drive --draw-every-frame` (every frame drawn, so
every texture shown has the renderer's copy, as on a phone) through the start
scene, "Play Now", the splash and the main menu, loses and rebuilds the
graphics context (`recreate`) and goes on drawing; then reads the process's
peak resident size (VmHWM). Headless, because a window on a virtual display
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

SCRIPT = ["step 2", "tap 510 810", "advance 4", "step 30", "recreate", "step 30", "advance 2"]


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


def peak_rss(build, storage):
    game = subprocess.Popen([os.path.join(build, "host", "desktop", "pondaria"), "--headless", "--drive",
                             "--draw-every-frame", "--storage", storage, "--epoch", "1700000000"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    for command in SCRIPT:
        game.stdin.write(command + "\n")
        game.stdin.flush()
        answer = game.stdout.readline()
        if not answer.startswith('{"ok":true'):
            sys.exit(f"bench_memory: {command} answered {answer!r}")
    with open(f"/proc/{game.pid}/status") as f:
        hwm = next(int(line.split()[1]) * 1024 for line in f if line.startswith("VmHWM:"))
    game.stdin.write("quit\n")
    game.stdin.close()
    game.wait(timeout=30)
    return hwm


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"))
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="bench-memory-")
    try:
        pictures = pictures_bytes(os.path.join(args.build, "Resources"),
                                  os.path.join(args.build, "tools", "cptool", "cptool"), work)
        os.makedirs(os.path.join(work, "storage"))
        hwm = peak_rss(args.build, os.path.join(work, "storage"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    mb = 1e6
    print(f"{'Benchmark':<32}{'Bytes':>13}")
    print(f"{'BM_Memory/decoded_pictures':<32}{pictures / mb:10.1f} MB")
    print(f"{'BM_Memory/peak_resident':<32}{hwm / mb:10.1f} MB x_pictures={hwm / pictures:.2f}")


if __name__ == "__main__":
    main()
