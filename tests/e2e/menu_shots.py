"""Screenshots of every menu scene and dialog, for looking at them:
    PONDARIA=build/host/desktop/pondaria python3 tests/e2e/menu_shots.py OUTDIR [WxH ...]
writes OUTDIR/WxH-<n>-<what>.png for each screen size (default 800x1280)."""
import os
import sys

from drive import Game
from scenes import DIALOG_FADE, PLAY, PLAY_NOW, SETTING, SORT_GAME, OK, ARCADE, tap

# What to do, how long to wait, then the shot's name.
WALK = [
    (None, 0.1, "start"),
    (PLAY_NOW, 0.5, "company"),
    (None, 1.5, "main"),
    (SETTING, DIALOG_FADE, "options"),
    (OK, DIALOG_FADE + 0.1, None),
    (PLAY, 0.1, "mode"),
    (SORT_GAME, DIALOG_FADE, None),
    (ARCADE, 0, "choose"),
]


def shoot(outdir, screen):
    with Game("--screen", screen) as g:
        g.ok("step 1")
        for n, (point, wait, name) in enumerate(WALK):
            if point:
                tap(g, point)
            g.ok("advance %g" % wait)
            if name:
                g.ok("shot " + os.path.join(outdir, "%s-%d-%s.png" % (screen, n, name)))


def main(args):
    if not args:
        sys.exit(__doc__)
    os.makedirs(args[0], exist_ok=True)
    for screen in args[1:] or ["800x1280"]:
        shoot(os.path.abspath(args[0]), screen)


if __name__ == "__main__":
    main(sys.argv[1:])
