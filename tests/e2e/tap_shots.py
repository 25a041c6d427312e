"""Screenshots of the tap game, for looking at them: a race in play, the
time-over picture and the defeat dialog.
    PONDARIA=build/host/desktop/pondaria python3 tests/e2e/tap_shots.py OUTDIR"""
import os
import sys

from drive import Game
from scenes import tap
from test_tap_game import frogs, to_tap_game


def main(args):
    if len(args) != 1:
        sys.exit(__doc__)
    outdir = os.path.abspath(args[0])
    os.makedirs(outdir, exist_ok=True)
    with Game() as g:
        to_tap_game(g)
        for _ in range(12):
            tap(g, frogs(g.ok("tree")["scene"])[0])
            g.ok("step 8")
        tap(g, frogs(g.ok("tree")["scene"])[0])
        g.ok("step 3")  # mid-slide
        g.ok("shot " + os.path.join(outdir, "race.png"))
        g.ok("advance 28.9")  # the clock ends 30 s after the first tap
        g.ok("shot " + os.path.join(outdir, "timeover.png"))
        g.ok("advance 1")
        g.ok("shot " + os.path.join(outdir, "defeat.png"))


if __name__ == "__main__":
    main(sys.argv[1:])
