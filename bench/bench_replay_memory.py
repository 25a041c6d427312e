#!/usr/bin/env python3
"""Peak resident size of a replay of a recording at the size cap (64 MiB of
short input lines), over the recording's size, beside a replay of a
one-line recording of the same length in frames (the game's own memory).

    bench/bench_replay_memory.py [--build DIR]

Prints Google Benchmark-style lines; target: (peak - peer's peak) / size <= 2.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile

CAP = 64 << 20
FRAMES = 600


def write_recording(path, filler_bytes):
    """A recording of FRAMES frames whose input lines fill `filler_bytes`."""
    head = "pondaria-recording 1\nscreen 800x1280\npackage org.pondaria.bench\nepoch 1000000000\n"
    with open(path, "w") as f:
        f.write(head)
        written = len(head) + 16
        line_number = 0
        while written < filler_bytes:
            line = "@%d clock 1000000000\n" % (line_number * FRAMES // (filler_bytes // 24 + 1))
            f.write(line)
            written += len(line)
            line_number += 1
        f.write("end %d\n" % FRAMES)
    return os.path.getsize(path)


def peak_of_replay(pondaria, path):
    """The child's peak resident size in bytes."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    run = subprocess.run([pondaria, "--headless", "--replay", path], stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, timeout=600)
    if run.returncode != 0:
        sys.exit("bench: the replay failed: " + run.stderr.decode()[-400:])
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    # ru_maxrss of children is the largest so far: run the small one first.
    return max(peak, before) * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    args = parser.parse_args()
    pondaria = os.path.join(args.build, "host", "desktop", "pondaria")
    with tempfile.TemporaryDirectory(prefix="pondaria-bench-") as d:
        small, big = os.path.join(d, "small.rec"), os.path.join(d, "big.rec")
        write_recording(small, 0)
        size = write_recording(big, CAP - 64)
        own = peak_of_replay(pondaria, small)
        peak = peak_of_replay(pondaria, big)
    print("BM_ReplayMemory/own_peak_mb %.1f" % (own / 1e6))
    print("BM_ReplayMemory/cap_peak_mb %.1f (recording %.1f MB)" % (peak / 1e6, size / 1e6))
    print("BM_ReplayMemory/over_size %.2f (target <= 2)" % ((peak - own) / size))


if __name__ == "__main__":
    main()
