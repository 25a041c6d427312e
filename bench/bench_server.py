#!/usr/bin/env python3
"""The leaderboard server on loopback, each part bounded in time.

Verification: processor time of pondaria-verify replaying a recorded 30 s tap
race, over the race's own time: verify_share (target <= 1 %, <= 0.3 s).
Submissions: distinct verified runs sent by 8 clients at once to a server on
SQLite with --workers W: runs_per_s_per_worker (target >= 50) and p99_ms
(target <= 250). Board reads: top 10 with a player's neighbours, 8 clients:
reads_per_s (target >= 5,000) and p99_ms (target <= 20).
Prints Google Benchmark-style lines.

    bench/bench_server.py [--build DIR] [--workers W] [--seconds S]
"""
import argparse
import http.client
import json
import multiprocessing
import os
import re
import resource
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
CLIENTS = 8


def verify_cpu(build, recording, runs=20):
    """Processor seconds of one verification, the mean of `runs`, and the recorded run's frames."""
    content = re.search(r"\ncontent (\w+)\n", recording).group(1)
    with tempfile.TemporaryDirectory(prefix="pondaria-bench-verify-") as folder:
        path = os.path.join(folder, "run.rec")
        with open(path, "w") as f:
            f.write(recording)
        resources = os.path.join(build, "Resources")
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        for i in range(runs):
            done = subprocess.run([os.path.join(build, "server", "pondaria-verify"), "--resources", resources,
                                   "--scratch", os.path.join(folder, "s%d" % i), "--content", content,
                                   "--max-frames", "216000", path], capture_output=True, timeout=60, check=True)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        frames = json.loads(done.stdout)["frames"]
    cpu = (after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime) / runs
    return cpu, frames


def load(port, seconds, request):
    """CLIENTS processes (so the clients' interpreter is not what is measured) each
    calling `request(connection, i)` until `seconds` pass; (count, p99 seconds)."""
    deadline = time.monotonic() + seconds

    def client(number, out):
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        times, i = [], 0
        while time.monotonic() < deadline:
            t0 = time.perf_counter()
            status = request(connection, number * 10 ** 6 + i)
            times.append(time.perf_counter() - t0 if status == 200 else float("inf"))
            i += 1
        out.send(times)

    pipes = [multiprocessing.Pipe(False) for _ in range(CLIENTS)]
    clients = [multiprocessing.Process(target=client, args=(n, pipes[n][1])) for n in range(CLIENTS)]
    for c in clients:
        c.start()
    times = sorted(t for read_end, _ in pipes for t in read_end.recv())
    for c in clients:
        c.join(timeout=30)
    assert times and times[-1] != float("inf"), "a request was refused"
    return len(times), times[int(len(times) * 0.99)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--seconds", type=float, default=5)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    os.environ["PONDARIA"] = os.path.join(build, "host", "desktop", "pondaria")
    os.environ["PONDARIA_SERVER"] = os.path.join(build, "server", "pondaria-server")
    from serverprocess import Server
    from test_server import BOARD, record_tap_race
    recording = record_tap_race(5)
    print(f"{'Benchmark':<40}{'Time':>12}")

    cpu, frames = verify_cpu(build, recording)
    share = cpu / (frames / 60)
    print(f"{'BM_Verify/tap_race':<40}{cpu * 1e3:9.2f} ms verify_share={share * 100:.2f}% frames={frames}")

    server = Server("--workers", str(args.workers), "--burst", "1000000", "--player-rate", "1000000",
                    "--address-rate", "1000000")
    try:
        def submit(connection, i):
            body = json.dumps({"run": "run-%012d" % i, "board": BOARD, "score": 5, "player": "player-%08d" % i,
                               "key": "bench-key-%016d" % i, "name": "Frog %04d" % (i % 10000),
                               "recording": recording})
            connection.request("POST", "/v1/runs", body, {"Content-Type": "application/json"})
            answer = connection.getresponse()
            answer.read()
            return answer.status

        count, p99 = load(server.port, args.seconds, submit)
        # Clients 1 to 7 sent runs numbered from 10^6 up as well; client 0's first `runs` are a player each.
        runs = max(1, count // CLIENTS)
        per_worker = count / args.seconds / args.workers
        print(f"{'BM_Submit/sqlite/workers:%d' % args.workers:<40}{p99 * 1e3:9.2f} ms "
              f"runs_per_s_per_worker={per_worker:.0f} runs={count}")

        def read(connection, i):
            connection.request("GET", "/v1/boards/%s?limit=10&around=player-%08d" % (BOARD, i % 10 ** 6 % runs))
            answer = connection.getresponse()
            answer.read()
            return answer.status

        reads, p99 = load(server.port, args.seconds, read)
        print(f"{'BM_BoardRead/sqlite':<40}{p99 * 1e3:9.2f} ms reads_per_s={reads / args.seconds:.0f} "
              f"rows={count}")
    finally:
        server.close()


if __name__ == "__main__":
    main()
