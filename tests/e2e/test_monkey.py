"""The monkey run: random taps (mostly on what the screen shows), swipes,
back and menu keys, background/foreground and surface rebuilds over virtual
time, across every scene. After every step "save.dat" and "options.dat" must
still load; the game must not crash, hang, leak or report a sanitizer fault;
its heap must stay flat after the first minute. Every session is recorded, and
a failing run keeps its recordings so the fault replays.
    SOAK_MINUTES  virtual minutes to play (default 10)
    SOAK_SEED     the random seed (default 1)
    SOAK_KEEP     where a failing run's recordings are kept (default: a new temporary directory)"""
import os
import random
import shutil
import struct
import subprocess
import tempfile
import unittest

import gameprocess
from drive import PACKAGE, PONDARIA, DriveError, Game
from playthrough import SANITIZER_MARKS, end
from scenes import centre, walk

MINUTES = float(os.environ.get("SOAK_MINUTES", "10"))
SEED = int(os.environ.get("SOAK_SEED", "1"))
SAVE_SIZE, SAVE_MAGIC = 2072, 0x93E170A2
WAITS = (0.02, 0.05, 0.1, 0.3, 0.6, 1, 2, 4)     # virtual seconds between inputs
FLAT_AFTER = 60                                  # virtual seconds the heap may take to settle
HEAP_SLACK = 8 << 20                             # bytes a settled heap may still move
HEAP_EVERY = 5                                   # virtual seconds between heap samples


class Failure(Exception):
    pass


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def check_files(private):
    """Raises Failure unless the save and options files (when present) load."""
    save, options = os.path.join(private, "save.dat"), os.path.join(private, "options.dat")
    if os.path.exists(save):
        with open(save, "rb") as f:
            data = f.read()
        if len(data) != SAVE_SIZE or struct.unpack_from("<I", data, 4)[0] != SAVE_MAGIC:
            raise Failure("save.dat no longer loads (%d bytes)" % len(data))
    if os.path.exists(options) and os.path.getsize(options) != 2:
        raise Failure("options.dat no longer loads (%d bytes)" % os.path.getsize(options))


class Monkey:
    def __init__(self, rng):
        self.rng = rng
        self.inputs = 0
        self.scenes = set()

    def targets(self, scene):
        """Centres of the visible nodes with a size, on the screen."""
        points = []
        for n in walk(scene):
            x, y = centre(n)
            if n["w"] > 0 and n["h"] > 0 and 0 <= x <= 800 and 0 <= y <= 1280:
                points.append((x, y, n.get("frame", "")))
        return points

    def act(self, game):
        """One random input; the main menu's ways out are mostly left alone, so sessions last."""
        scene = game.ok("tree")["scene"]
        kind = scene["type"] if scene else None
        self.scenes.add(kind)
        on_main = kind == "CMainScene"
        r = self.rng.random()
        targets = self.targets(scene) if scene else []
        if on_main:
            targets = [t for t in targets if not t[2].startswith("exit")] or targets
        if r < 0.55 and targets:
            x, y, _ = self.rng.choice(targets)
            game.ok("tap %g %g" % (x, y))
        elif r < 0.70:
            game.ok("tap %d %d" % (self.rng.randrange(800), self.rng.randrange(1280)))
        elif r < 0.82:
            x, y = self.rng.randrange(800), self.rng.randrange(1280)
            game.ok("down %d %d" % (x, y))
            for _ in range(self.rng.randrange(1, 6)):
                x, y = self.rng.randrange(800), self.rng.randrange(1280)
                game.ok("move %d %d" % (x, y))
                game.ok("step 1")
            game.ok("up %d %d" % (x, y))
        elif r < 0.90:
            if not on_main or self.rng.random() < 0.05:
                game.ok("key back")
        elif r < 0.93:
            game.ok("key menu")
        elif r < 0.98:
            game.ok("background")
            game.ok("advance %g" % self.rng.choice(WAITS))
            game.ok("foreground")
        else:
            game.ok("recreate")
        self.inputs += 1


class MonkeyTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="pondaria-monkey-")
        self.storage = os.path.join(self.work, "storage")
        self.recordings = []
        self.heap_figures = []

    def keep_recordings(self):
        keep = os.environ.get("SOAK_KEEP") or tempfile.mkdtemp(prefix="pondaria-monkey-failed-")
        os.makedirs(keep, exist_ok=True)
        for path in self.recordings:
            shutil.copy(path, keep)
        return keep

    def test_monkey_run(self):
        rng = random.Random(SEED)
        monkey = Monkey(rng)
        played = 0.0
        sessions = 0
        flat_checked = 0
        try:
            while played < MINUTES * 60:
                played += self.session(monkey, MINUTES * 60 - played, sessions)
                sessions += 1
                flat_checked += self.last_flat
        except (Failure, DriveError) as e:
            keep = self.keep_recordings()
            self.fail("%s\nrecordings kept in %s (replay: pondaria --headless --drive --replay FILE)" % (e, keep))
        shutil.rmtree(self.work, ignore_errors=True)
        print("soak: %.1f virtual minutes, %d inputs, %d sessions, scenes %s; heap (first-minute peak, last) %s" %
              (played / 60, monkey.inputs, sessions, sorted(s for s in monkey.scenes if s), self.heap_figures))
        if MINUTES * 60 >= 2 * FLAT_AFTER:
            self.assertGreater(flat_checked, 0, "no session lasted long enough to measure its heap")

    def session(self, monkey, budget, number):
        """Plays one session (until the game leaves or the budget is spent); returns its virtual seconds."""
        recording = os.path.join(self.work, "session%d.rec" % number)
        self.recordings.append(recording)
        game = Game("--record", recording, storage=self.storage, epoch=1000000000 + number * 100000)
        heap, next_sample, time = [], 0.0, 0.0
        try:
            game.ok("step 1")
            while time < budget:
                monkey.act(game)
                time = game.ok("advance %g" % monkey.rng.choice(WAITS))["time"]
                check_files(game.private)
                if time >= next_sample:
                    heap.append((time, game.ok("memory")["heap"]))
                    next_sample = time + HEAP_EVERY
        except DriveError:
            if game.proc.wait(timeout=20) != 0:
                raise
        finally:
            status, log = end(game)
        marks = [m for m in SANITIZER_MARKS if m in log]
        if status != 0 or marks:
            raise Failure("session %d ended with status %s, %s:\n%s" % (number, status, marks, log[-3000:]))
        check_files(game.private)
        self.last_flat = self.check_heap(heap, number)
        if number == 0:
            self.check_replay(recording, game.private)
        return time

    def check_replay(self, recording, private):
        """The session's recording, played back headless, leaves the same save and options."""
        storage = os.path.join(self.work, "replayed")
        run = gameprocess.run([PONDARIA, "--replay", recording, "--storage", storage], 600,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if run.returncode != 0:
            raise Failure("the replay of %s failed: %s" % (recording, run.stderr.decode()[-2000:]))
        for name in ("save.dat", "options.dat"):
            ours, theirs = os.path.join(private, name), os.path.join(storage, PACKAGE, name)
            if read(ours) != read(theirs):
                raise Failure("the replay of %s ends with another %s" % (recording, name))

    def check_heap(self, samples, number):
        """After the first minute the heap stays within the first minute's peak plus slack; 1 when measured."""
        settled = [h for t, h in samples if t < FLAT_AFTER]
        later = [(t, h) for t, h in samples if t >= FLAT_AFTER]
        if not settled or len(later) < 2:
            return 0
        limit = max(settled) * 1.25 + HEAP_SLACK
        grown = [(t, h) for t, h in later if h > limit]
        if grown:
            raise Failure("session %d: the heap grew after the first minute: peak %d then %s"
                          % (number, max(settled), grown[:5]))
        self.heap_figures.append((max(settled), later[-1][1]))
        return 1


if __name__ == "__main__":
    unittest.main()
