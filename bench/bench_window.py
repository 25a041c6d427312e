#!/usr/bin/env python3
"""The game in a window beside a bare SDL peer, both at once.

On a private Xvfb display at 800 x 1280, with build/bench/libpresent_log.so
preloaded into every program (it logs each present):

- BM_Animates: the share of frames each scene draws by itself (100 %: it
  animates continuously), in a driven window.
- BM_Window: pondaria driven over the drive protocol, one frame every 1/60 s
  of real time (the commands' own cost counts against the game), on the idle
  main menu, the tap race with a tap on the lowest frog every quarter second
  and the sorting arcade with the right basket pressed every third of a
  second; then at the game's own pace, clicked with xdotool, on the idle
  menu, the tap race before its first tap and the sorting arcade left alone.
  Beside each runs build/bench/window_peer, presenting the game's own
  screenshot of that scene, letterboxed, 60 times a second. For each: the
  processor time of both over the same seconds (% of a core), presents per
  second, the 99th percentile of the time between presents, and x_peer, the
  game's processor time over the peer's (targets: idle menu <= 0.15 and
  under 10 % of a core; the play scenes <= 1.2; p99 no worse than the
  peer's where the game presents every frame).
- BM_WindowMemory: the game's resident size in the tap race beside the
  peer's plus 1.3 x the decoded size of the pictures the race shows, and
  beside the same bound counting also the sheets the splash keeps loaded for
  the whole run; and on the main menu after a game beside its first visit
  (target: within 5 MB).

Prints Google Benchmark-style lines. The machine may be shared: repeat a run
before trusting a figure.

    bench/bench_window.py [--build DIR] [--seconds S]
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from bench_startup import start_xvfb  # noqa: E402

SIZE = (800, 1280)
FPS = 60


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_bytes(pid):
    with open("/proc/%d/status" % pid) as f:
        return next(int(line.split()[1]) * 1024 for line in f if line.startswith("VmRSS:"))


def presents(log, since, until):
    """Times (s, monotonic) of the presents logged between `since` and `until`."""
    with open(log, "rb") as f:
        data = f.read()
    stamps = [ns / 1e9 for (ns,) in struct.iter_unpack("<q", data[:len(data) // 8 * 8])]
    return [t for t in stamps if since <= t < until]


def p99_period_ms(stamps):
    periods = sorted(b - a for a, b in zip(stamps, stamps[1:]))
    return periods[min(len(periods) - 1, int(len(periods) * 0.99))] * 1e3 if periods else float("nan")


class Peer:
    """window_peer showing `picture`, with the focus handed back to the game."""

    def __init__(self, build, picture, env, log):
        self.log = log
        self.proc = subprocess.Popen([os.path.join(build, "bench", "window_peer"), picture, str(SIZE[0]),
                                      str(SIZE[1])], env=dict(env, PRESENT_LOG=log), stdout=subprocess.DEVNULL)
        time.sleep(1)  # its window is up and its picture uploaded
        # Its window took the focus, and a game without it is in the background.
        game = subprocess.run(["xdotool", "search", "--name", "^Pondaria$"], env=env, check=True,
                              capture_output=True, text=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", game], env=env, check=True)

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Measure:
    """Processor time and presents of the game and the peer over one stretch."""

    def __init__(self, game_pid, game_log, peer):
        self.game_pid, self.game_log, self.peer = game_pid, game_log, peer
        self.t0 = time.monotonic()
        self.cpu0 = (cpu_seconds(game_pid), cpu_seconds(peer.proc.pid))

    def report(self, name):
        t1 = time.monotonic()
        game_cpu = cpu_seconds(self.game_pid) - self.cpu0[0]
        peer_cpu = cpu_seconds(self.peer.proc.pid) - self.cpu0[1]
        took = t1 - self.t0
        shown = {"game": presents(self.game_log, self.t0, t1), "peer": presents(self.peer.log, self.t0, t1)}
        for who, cpu in (("peer", peer_cpu), ("game", game_cpu)):
            line = (f"{'BM_Window/' + name + '/' + who:<40}{cpu / took * 100:8.1f} %core"
                    f" presents_per_s={len(shown[who]) / took:.1f} p99_period_ms={p99_period_ms(shown[who]):.1f}")
            if who == "game":
                line += f" x_peer={game_cpu / peer_cpu:.3f}"
            print(line)
        sys.stdout.flush()


def paced(game, seconds, every=None, action=None):
    """Runs `seconds` of frames, one each 1/60 s of real time; `action()` every `every` frames."""
    due = time.monotonic()
    for frame in range(int(seconds * FPS)):
        if action and every and frame % every == 0:
            action()
        game.ok("step 1")
        due += 1 / FPS
        time.sleep(max(0, due - time.monotonic()))


def picture_sizes(build, work):
    """Decoded bytes of each sealed picture file, and the sheet file of every frame."""
    cptool = os.path.join(build, "tools", "cptool", "cptool")
    resources = os.path.join(build, "Resources")
    sizes, sheet_of = {}, {}
    for name in os.listdir(resources):
        path, out = os.path.join(resources, name), os.path.join(work, name[:-4])
        if name.endswith((".png.cpt", ".jpg.cpt")):
            subprocess.run([cptool, "open", path, out], check=True)
            with open(out, "rb") as f:
                sizes[name[:-4]] = decoded_size(f.read())
        elif name.endswith(".plist.cpt"):
            subprocess.run([cptool, "open", path, out], check=True)
            with open(out) as f:
                text = f.read()
            image = re.search(r'image="([^"]+)"', text).group(1)
            for frame in re.findall(r'<frame name="([^"]+)"', text):
                sheet_of[frame] = image
    return sizes, sheet_of


def kept_sheets(build, work):
    """The picture files of the sheets the splash loads for the whole run (res.txt)."""
    cptool = os.path.join(build, "tools", "cptool", "cptool")
    out = os.path.join(work, "res.txt")
    subprocess.run([cptool, "open", os.path.join(build, "Resources", "res.txt.cpt"), out], check=True)
    with open(out) as f:
        return {"%s.%s" % (name, fmt or "png") for name, fmt in re.findall(r"name=(\w+), format=(\w*)", f.read())}


def decoded_size(data):
    from bench_memory import decoded_size as size
    return size(data)


def shown_pictures_bytes(tree, sizes, sheet_of):
    from scenes import walk
    files = set()
    for node in walk(tree):
        if node.get("frame") in sheet_of:
            files.add(sheet_of[node["frame"]])
        if node.get("file"):
            files.add(os.path.basename(node["file"]).removesuffix(".cpt"))
    return sum(sizes.get(f, 0) for f in files), sorted(files)


def to_play_scene(game, button, arcade, on_chooser=lambda: None):
    """From the main menu through the mode chooser into a game's play scene."""
    from scenes import ARCADE, DIALOG_FADE, GO, PLAY, tap
    tap(game, PLAY)
    game.ok("advance 0.1")
    tap(game, button)
    game.ok("advance %g" % (DIALOG_FADE + 0.1))
    on_chooser()
    if arcade:
        tap(game, ARCADE)
    tap(game, GO)
    game.ok("advance 1")


def back_to_menu(game):
    """From a play scene through the modes to the main menu."""
    for settle in (1, 2):
        game.ok("key back")
        game.ok("advance %d" % settle)


def lowest_basket(game):
    """The basket the sorting arcade's lowest frog belongs in."""
    from scenes import find
    mode = find(game.ok("tree")["scene"], "CPlay2ArcadeMode")
    frogs = sorted((n for n in mode[0]["children"] if n["type"] == "CFrog"), key=lambda n: n["y"]) if mode else []
    return "gray" if frogs and frogs[0]["frame"] == "frog-.png" else "color"


def driven(build, env, seconds, work):
    """The menu, the tap race and, after a return to the menu, the sorting arcade, in one driven window."""
    from drive import Game
    from scenes import SORT_GAME, TAP_GAME, tap, to_main_menu
    from test_sorting_game import BASKET_AT
    from test_tap_game import frogs
    game_log = os.path.join(work, "game.presents")
    os.environ.update(env, PRESENT_LOG=game_log)
    game = Game("--screen", "%dx%d" % SIZE, windowed=True)
    sizes, sheet_of = picture_sizes(build, work)

    def beside_peer(name, **pace):
        picture = os.path.join(work, name + ".png")
        game.ok("shot " + picture)
        peer = Peer(build, picture, env, os.path.join(work, name + ".peer"))
        try:
            m = Measure(game.proc.pid, game_log, peer)
            paced(game, seconds, **pace)
            m.report(name)
            return rss_bytes(peer.proc.pid)
        finally:
            peer.close()

    def tap_lowest_frog():
        found = frogs(game.ok("tree")["scene"])
        if found:
            tap(game, found[0])

    try:
        to_main_menu(game)
        game.ok("advance 1")
        beside_peer("main_menu_idle")
        first_menu_rss = rss_bytes(game.proc.pid)

        to_play_scene(game, TAP_GAME, False)
        tap_lowest_frog()
        peer_rss = beside_peer("tap_race_tapping", every=15, action=tap_lowest_frog)
        race_rss = rss_bytes(game.proc.pid)
        shown, files = shown_pictures_bytes(game.ok("tree")["scene"], sizes, sheet_of)
        kept = sorted(kept_sheets(build, work) - set(files))

        back_to_menu(game)
        menu_again_rss = rss_bytes(game.proc.pid)

        to_play_scene(game, SORT_GAME, True)
        beside_peer("sorting_arcade_pressing", every=20,
                    action=lambda: game.ok("tap %d %d" % BASKET_AT[lowest_basket(game)]))
    finally:
        game.close()
    mb = 1e6
    print(f"{'BM_WindowMemory/tap_race/game':<40}{race_rss / mb:8.1f} MB"
          f" bound_mb={(peer_rss + 1.3 * shown) / mb:.1f} (peer {peer_rss / mb:.1f} MB + 1.3 x {shown / mb:.1f} MB"
          f" of {' '.join(files)})")
    held = shown + sum(sizes.get(f, 0) for f in kept)
    print(f"{'BM_WindowMemory/tap_race/game_held':<40}{race_rss / mb:8.1f} MB"
          f" bound_mb={(peer_rss + 1.3 * held) / mb:.1f} (as above + 1.3 x the sheets the splash keeps loaded:"
          f" {' '.join(kept)})")
    print(f"{'BM_WindowMemory/main_menu_again/game':<40}{menu_again_rss / mb:8.1f} MB"
          f" first_visit_mb={first_menu_rss / mb:.1f} over_first_mb={(menu_again_rss - first_menu_rss) / mb:.1f}")


class RealTimeGame:
    """pondaria in a window at real speed, no protocol: clicked and keyed with xdotool."""

    def __init__(self, build, env, work):
        self.env, self.log = env, os.path.join(work, "realtime.presents")
        self.proc = subprocess.Popen([os.path.join(build, "host", "desktop", "pondaria"), "--storage",
                                      os.path.join(work, "realtime-storage"), "--screen", "%dx%d" % SIZE],
                                     env=dict(env, PRESENT_LOG=self.log), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.pages = []
        threading.Thread(target=lambda: [self.pages.append(line) for line in self.proc.stderr if "hide_ad" in line],
                         daemon=True).start()
        self.wait_pages(1)  # the start scene
        self.window = self.xdotool("search", "--sync", "--name", "^Pondaria$").split()[0]

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, check=True, capture_output=True,
                              text=True).stdout

    def wait_pages(self, count, timeout=30):
        deadline = time.monotonic() + timeout
        while len(self.pages) < count:
            if time.monotonic() > deadline:
                sys.exit("bench_window: the real-time game never showed page %d" % count)
            time.sleep(0.05)

    def click(self, point, then=0.0):
        x, y = point[0] * SIZE[0] // 800, (1280 - point[1]) * SIZE[1] // 1280
        self.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")
        time.sleep(then)

    def key(self, name, then=0.0):
        self.xdotool("key", "--window", self.window, name)
        time.sleep(then)

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def real_time(build, env, seconds, work):
    """The menu, the tap race before its first tap (the hint only) and the sorting arcade left to
    itself, at the game's own pace, each beside the peer showing the driven run's screenshot."""
    from scenes import ARCADE, GO, PLAY, PLAY_NOW, SORT_GAME, TAP_GAME
    game = RealTimeGame(build, env, work)

    def beside_peer(name, picture):
        peer = Peer(build, os.path.join(work, picture + ".png"), env, os.path.join(work, name + ".peer"))
        try:
            m = Measure(game.proc.pid, game.log, peer)
            time.sleep(seconds)
            m.report(name)
        finally:
            peer.close()

    try:
        time.sleep(0.5)
        game.click(PLAY_NOW)
        game.wait_pages(3)  # the splash, then the menu
        time.sleep(2)
        beside_peer("main_menu_idle_realtime", "main_menu_idle")
        for button, arcade, name, picture in ((TAP_GAME, False, "tap_race_hint_realtime", "tap_race_tapping"),
                                              (SORT_GAME, True, "sorting_arcade_realtime",
                                               "sorting_arcade_pressing")):
            game.click(PLAY, 0.3)
            game.click(button, 0.8)
            if arcade:
                game.click(ARCADE, 0.1)
            game.click(GO, 1.5)
            beside_peer(name, picture)
            game.key("Escape", 1)
            game.key("Escape", 1)
    finally:
        game.close()


def census(build, env, work):
    """Which scenes animate by themselves: the share of 120 frames each draws, in a driven window."""
    from drive import Game
    from scenes import PLAY_NOW, SORT_GAME, TAP_GAME, tap
    from test_tap_game import frogs
    log = os.path.join(work, "census.presents")
    os.environ.update(env, PRESENT_LOG=log)
    game = Game("--screen", "%dx%d" % SIZE, windowed=True)

    def drawn(name, frames=120):
        before = os.path.getsize(log) // 8 if os.path.exists(log) else 0
        game.ok("step %d" % frames)
        share = (os.path.getsize(log) // 8 - before) / frames
        print(f"{'BM_Animates/' + name:<40}{share * 100:8.1f} %frames")

    try:
        game.ok("step 2")
        drawn("start")
        tap(game, PLAY_NOW)
        drawn("splash", 60)
        game.ok("advance 2")
        drawn("main_menu")
        for arcade, mode in ((False, "race"), (True, "arcade")):
            to_play_scene(game, TAP_GAME, arcade, on_chooser=lambda: arcade or drawn("mode_chooser"))
            drawn("tap_%s_before_first_tap" % mode)
            tap(game, frogs(game.ok("tree")["scene"])[0])
            drawn("tap_%s_after_a_tap" % mode)
            if not arcade:
                game.ok("advance 30")
                drawn("tap_race_over")
            back_to_menu(game)
        for arcade, mode in ((False, "race"), (True, "arcade")):
            to_play_scene(game, SORT_GAME, arcade)
            drawn("sorting_%s_left_alone" % mode)
            back_to_menu(game)
    finally:
        game.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--seconds", type=float, default=10)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    os.environ["PONDARIA"] = os.path.join(build, "host", "desktop", "pondaria")
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="bench-window-")
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
               LD_PRELOAD=os.path.join(build, "bench", "libpresent_log.so"))
    try:
        print(f"{'Benchmark':<40}{'CPU':>8}")
        census(build, env, work)
        driven(build, env, args.seconds, work)
        real_time(build, env, args.seconds, work)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
