"""End-to-end: the server's replay workers. A worker that dies, also in the
middle of a run, is replaced and the run replayed again from a folder of its
own; a replay that runs past its bounds is refused and leaves its worker
serving; no run sees the files of another."""
import os
import re
import shutil
import signal
import sys
import tempfile
import threading
import time
import unittest

import gameprocess
from serverprocess import Server
from test_server import BOARD, KEY, RECORDINGS, record_tap_race, run

WAIT = 30  # seconds to wait for a process to come or go

# A stand-in for pondaria-verify --serve that speaks its protocol: for each run
# it answers, as the score, how many files the run's folder held when it came
# (1: its recording alone). A recording saying "die-once" makes the first
# worker leave a file in the folder and die before it answers; "die" makes
# every worker die.
STAND_IN = r'''
import os, struct, sys
scratch = sys.argv[sys.argv.index("--scratch") + 1]
died = os.path.join(scratch, "..", "stand-in-died")
for line in sys.stdin:
    folder = line.strip()
    files = len(os.listdir(folder))
    recording = open(os.path.join(folder, "run.rec")).read()
    if "\ndie\n" in recording or ("\ndie-once\n" in recording and not os.path.exists(died)):
        open(died, "w").close()
        open(os.path.join(folder, "half-done"), "w").close()
        os._exit(1)
    answer = ('{"scores":{"%s":%d}}' % (BOARD, files)).encode()
    sys.stdout.buffer.write(struct.pack("iiiI", 0, 0, 1, len(answer)) + answer)
    sys.stdout.flush()
'''


def stand_in_run(number, what=""):
    """A run the stand-in scores 1 when its folder holds its recording alone."""
    player = "player-%04d" % number
    return {"run": "run-%08d" % number, "board": BOARD, "score": 1, "player": player, "key": KEY + player,
            "name": "Frog %04d" % number, "recording": "pondaria-recording 1\n%s\n" % what}


def parent_of(pid):
    with open("/proc/%d/stat" % pid) as f:
        return int(f.read().rsplit(")", 1)[1].split()[1])


def children(server, parent):
    """The live processes of the server's session whose parent is `parent`."""
    found = []
    for pid, _ in gameprocess.session_members(server.proc.pid):
        try:
            if parent_of(pid) == parent:
                found.append(pid)
        except OSError:
            pass  # it ended meanwhile
    return found


def wait_for(what, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = what()
        if found:
            return found
        time.sleep(0.01)
    raise AssertionError("waited %d s in vain" % timeout)


class StandInWorkerTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.mkdtemp(prefix="pondaria-stand-in-")
        self.addCleanup(shutil.rmtree, folder, True)
        self.program = os.path.join(folder, "stand-in-verify")
        with open(self.program, "w") as f:
            f.write("#!%s\nBOARD = %r\n%s" % (sys.executable, BOARD, STAND_IN))
        os.chmod(self.program, 0o755)
        self.server = Server("--workers", "1", "--verifier", self.program)
        self.addCleanup(self.server.close)

    def assertScore(self, answer, score):
        self.assertEqual(answer[0], 200, answer[1])
        self.assertEqual(answer[1]["score"], score)

    def test_a_worker_that_dies_mid_run_is_replaced_and_the_run_replayed_in_a_fresh_folder(self):
        self.assertScore(self.server.send_run(stand_in_run(1, "die-once")), 1)
        for number in (2, 3):
            with self.subTest(number):
                self.assertScore(self.server.send_run(stand_in_run(number)), 1)
        self.assertEqual(os.listdir(os.path.join(self.server.data, "scratch")), [])

    def test_a_run_whose_workers_keep_dying_is_left_for_the_client_to_send_again(self):
        status, answer = self.server.send_run(stand_in_run(1, "die"))
        self.assertEqual((status, answer["reason"]), (503, "the server cannot verify runs now"))
        self.assertEqual(self.server.board(BOARD)[1]["top"], [])
        self.assertScore(self.server.send_run(stand_in_run(1)), 1)


class ReplayWorkerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if 5 not in RECORDINGS:
            RECORDINGS[5] = record_tap_race(5)

    def test_a_worker_killed_mid_replay_is_replaced_and_one_past_its_bounds_keeps_serving(self):
        server = Server("--workers", "1", "--cpu-seconds", "1", "--max-frames", "3000000")
        self.addCleanup(server.close)
        self.assertEqual(server.send_run(run(1))[0], 200)
        [worker] = children(server, server.proc.pid)
        # Many seconds of CPU time: its replay is still running when its worker is killed.
        endless = re.sub(r"\nend \d+\n", "\nend 2900000\n", RECORDINGS[5])
        answers = []
        sender = threading.Thread(target=lambda: answers.append(server.send_run(run(2, recording=endless))))
        sender.start()
        [replay] = wait_for(lambda: children(server, worker))
        os.kill(worker, signal.SIGKILL)
        sender.join(WAIT * 2)
        self.assertEqual([(status, body["reason"]) for status, body in answers],
                         [(422, "the replay ran past its CPU time")])
        [again] = children(server, server.proc.pid)
        self.assertNotEqual(again, worker)
        self.assertNotIn(replay, [pid for pid, _ in gameprocess.session_members(server.proc.pid)])
        self.assertEqual(server.send_run(run(3))[0], 200)
        self.assertEqual(children(server, server.proc.pid), [again])


if __name__ == "__main__":
    unittest.main()
