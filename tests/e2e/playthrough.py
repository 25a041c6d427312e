"""The scripted run shared by the damage and monkey tests: launch, splash,
main menu, the tap game, the sorting game and back, played blind at the
design positions (so it goes on whatever a damaged file hides), noting the
scenes it passed through; and how a run is ended and judged."""
import subprocess

from drive import DriveError
from scenes import GO, PLAY, PLAY_NOW, SORT_GAME, TAP_GAME, centre, find, scene_type

FIELD_BOTTOM, FIELD_TOP = 160, 1070  # where the tap game's frogs are tapped
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def end(game):
    """Ends `game` as quit does (unless it left by itself); returns its exit status and log."""
    if game.proc.poll() is None:
        game.proc.stdin.close()
    status = game.proc.wait(timeout=60)
    log = game.log()
    game.close()
    return status, log


def _frogs(game):
    """Centres of the tap game's untapped frogs, lowest first."""
    scene = game.ok("tree")["scene"] or {"children": []}
    return sorted((centre(n) for n in find(scene, "Sprite")
                   if n.get("frame", "").startswith("frog") and n["frame"][4:5].isdigit()
                   and not n["frame"].endswith("-.png") and FIELD_BOTTOM < centre(n)[1] < FIELD_TOP),
                  key=lambda p: p[1])


def scripted_run(game):
    """Plays the run and returns the scene types seen, in order, without
    repeats; "left" when the game ended by itself (a back key on the main
    menu leaves, wherever a damaged picture left the run)."""
    seen = []
    try:
        _play(game, seen)
    except DriveError:
        try:
            ended_well = game.proc.wait(timeout=20) == 0
        except subprocess.TimeoutExpired:
            ended_well = False
        if not ended_well:
            raise
        seen.append("left")
    return seen


def _play(game, seen):
    def note():
        kind = scene_type(game)
        if not seen or seen[-1] != kind:
            seen.append(kind)

    def tap(point, wait=0.6):
        game.ok("tap %g %g" % point)
        game.ok("advance %g" % wait)
        note()

    game.ok("step 1")
    note()
    tap(PLAY_NOW, 2)                        # through the splash to the main menu
    tap(PLAY, 0.1)
    tap(TAP_GAME)
    tap(GO)
    for _ in range(8):                      # the tap game: the lowest frogs, else the middle
        frogs = _frogs(game)
        tap(frogs[0] if frogs else (400, 300), 0.12)
    game.ok("advance 2")
    game.ok("key back")
    game.ok("advance 0.6")
    note()
    tap(SORT_GAME)
    tap(GO)
    for x0, x1 in ((400, 150), (400, 650), (400, 400)):   # the sorting game: swipes and taps
        game.ok("down %d 300" % x0)
        for step in range(1, 5):
            game.ok("move %d 300" % (x0 + (x1 - x0) * step // 4))
            game.ok("step 1")
        game.ok("up %d 300" % x1)
        tap((x1, 200), 0.3)
    for _ in range(4):                      # back to the main menu, whose back key leaves
        leaving = seen[-1] == "CMainScene"
        game.ok("key back")
        if leaving:
            game.wait_exit()
            seen.append("left")
            break
        game.ok("advance 0.6")
        note()
