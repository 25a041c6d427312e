"""Screenshots of the sorting game in play and of its defeat dialog, in both modes, for looking at them:
    PONDARIA=build/host/desktop/pondaria python3 tests/e2e/sorting_shots.py OUTDIR
writes OUTDIR/<mode>-play.png (a few frogs caught, the column moving in arcade) and OUTDIR/<mode>-defeat.png."""
import os
import sys

from drive import Game
from test_sorting_game import ARCADE, RACE, Sorting


def shoot(outdir):
    for mode, name in ((RACE, "race"), (ARCADE, "arcade")):
        with Game() as g:
            s = Sorting(g, mode)
            for _ in range(7):
                s.press_right()
                g.ok("advance 0.3")
            g.ok("advance 0.5")
            g.ok("shot " + os.path.join(outdir, name + "-play.png"))
            s.press_wrong()
            g.ok("advance 1.5")
            g.ok("shot " + os.path.join(outdir, name + "-defeat.png"))


if __name__ == "__main__":
    os.makedirs(sys.argv[1], exist_ok=True)
    shoot(os.path.abspath(sys.argv[1]))
