#!/usr/bin/env python3
"""The leaderboard server on loopback, each part bounded in time.

Verification: processor time of a started replay worker (pondaria-verify
--serve) replaying a recorded 30 s tap race in a child of its own, over the
race's own time: verify_share (target <= 1 %, <= 0.3 s).
Submissions: distinct verified runs sent by 8 clients at once to a server on
SQLite with --workers W: runs_per_s_per_worker (target >= 50) and p99_ms
(target <= 250); runs_per_verifying_cpu_s, the runs verified for each second
of the workers' processor time (what a core of their own would give), and the
server's own processor time for each run. Board reads: top 10 with a player's neighbours, 8 clients:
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
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
CLIENTS = 8


def cpu_seconds(pid, reaped=True):
    """Processor seconds of process `pid`, and unless told of the children it has reaped."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return sum(int(t) for t in fields[11:15 if reaped else 13]) / os.sysconf("SC_CLK_TCK")


def parent_of(pid):
    with open("/proc/%d/stat" % pid) as f:
        return int(f.read().rsplit(")", 1)[1].split()[1])


def verify_cpu(build, recording, runs=50):
    """Processor seconds of one verification by a started worker (pondaria-verify --serve,
    as the server keeps them), the mean of `runs` after one to warm it, and the run's frames."""
    content = re.search(r"\ncontent (\w+)\n", recording).group(1)
    with tempfile.TemporaryDirectory(prefix="pondaria-bench-verify-") as root:
        server_end, worker_end = socket.socketpair()
        worker = subprocess.Popen([os.path.join(build, "server", "pondaria-verify"), "--serve", "--resources",
                                   os.path.join(build, "Resources"), "--scratch", root, "--content", content,
                                   "--max-frames", "216000", "--cpu-seconds", "10", "--memory-mb", "512",
                                   "--file-mb", "16", "--wall-seconds", "30"],
                                  stdin=worker_end, stdout=worker_end, env=dict(os.environ, SDL_VIDEODRIVER="dummy",
                                                                                 SDL_AUDIODRIVER="dummy"))
        worker_end.close()
        server_end.settimeout(60)
        reader = server_end.makefile("rb")

        def replay(i):
            folder = os.path.join(root, "run%d" % i)
            os.mkdir(folder)
            with open(os.path.join(folder, "run.rec"), "w") as f:
                f.write(recording)
            server_end.sendall(folder.encode() + b"\n")
            status, _, _, size = struct.unpack("iiiI", reader.read(16))
            answer = json.loads(reader.read(size))
            assert status == 0 and "frames" in answer, answer
            shutil.rmtree(folder)
            return answer["frames"]

        try:
            frames = replay(0)
            before = cpu_seconds(worker.pid)
            for i in range(runs):
                replay(i + 1)
            cpu = (cpu_seconds(worker.pid) - before) / runs
        finally:
            reader.close()
            server_end.close()
            worker.wait(timeout=30)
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
    import gameprocess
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
        # The workers' processor time (their replays' included) and the server's own, whatever else the
        # machine runs: a worker shares its core on a busy machine.
        workers = [pid for pid, _ in gameprocess.session_members(server.proc.pid)
                   if parent_of(pid) == server.proc.pid]
        verifying = sum(cpu_seconds(pid) for pid in workers)
        serving = cpu_seconds(server.proc.pid, reaped=False)
        print(f"{'BM_Submit/sqlite/workers:%d' % args.workers:<40}{p99 * 1e3:9.2f} ms "
              f"runs_per_s_per_worker={per_worker:.0f} runs_per_verifying_cpu_s={count / verifying:.0f} "
              f"server_cpu_per_run_ms={serving / count * 1e3:.2f} runs={count}")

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
