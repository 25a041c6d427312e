"""Reading the menu scenes from the drive protocol's tree: finding nodes,
their centres, and the shipped promoted games; a storage holding a save file."""
import os
import shutil
import tempfile

from drive import PACKAGE

SEP = "\x01\x02"
HERE = os.path.dirname(os.path.abspath(__file__))
ZZZ = os.path.join(HERE, "..", "..", "assets", "text", "zzz.txt")


def walk(node):
    yield node
    for child in node["children"]:
        yield from walk(child)


def find(node, type_=None, **fields):
    """Every node of the subtree with that type and those fields, in drawing order."""
    return [n for n in walk(node)
            if (type_ is None or n["type"] == type_) and all(n.get(k) == v for k, v in fields.items())]


def centre(node):
    return (node["x"] + node["w"] / 2, node["y"] + node["h"] / 2)


def scene_type(game):
    scene = game.ok("tree")["scene"]
    return scene["type"] if scene else None


def shipped_games():
    """(name, appid) of every promoted game shipped with the game, in order."""
    games = []
    with open(ZZZ) as f:
        for line in f:
            if line.startswith("icon="):
                fields = dict(p.strip().split("=", 1) for p in line.split(","))
                games.append((fields["name"], fields["appid"]))
    return games


def command(text):
    return {"title": "@cmd@", "text": text}


def page(name):
    return {"title": "@analytics_page@", "text": name}


PLAY_NOW = (510, 810)
PLAY, RANK, SETTING = (400, 625), (310, 113), (490, 113)
TAP_GAME, SORT_GAME = (275, 700), (525, 700)
CLOSE = (752, 1224)  # a scene's close button
# Inside the dialogs: their pictures' lower-left corners plus the design offsets.
OPTIONS_AT = (40, 440)    # setting-.png, 720 x 400, centred
CHOOSE_AT = (40, 340)     # dialog.png, 720 x 600, centred
MUSIC = (OPTIONS_AT[0] + 539, OPTIONS_AT[1] + 235)
SOUND = (OPTIONS_AT[0] + 539, OPTIONS_AT[1] + 125)
OK = (OPTIONS_AT[0] + 360, OPTIONS_AT[1] - 80)
RACE = (CHOOSE_AT[0] + 225, CHOOSE_AT[1] + 197)
ARCADE = (CHOOSE_AT[0] + 506, CHOOSE_AT[1] + 197)
GO = (CHOOSE_AT[0] + 360, CHOOSE_AT[1] - 80)
DIALOG_FADE = 0.5
SETTLE = 0.5  # a new tap game ignores a losing first tap this long: it may be meant for the dialog


def tap(game, point):
    game.ok("tap %g %g" % point)


def to_main_menu(game):
    """From launch through "Play Now" and the splash to the main menu."""
    game.ok("step 1")
    tap(game, PLAY_NOW)
    game.ok("advance 2")
    assert scene_type(game) == "CMainScene", scene_type(game)


def storage_with_save(test, save):
    """A storage directory holding `save` as the game's save.dat, removed after the test."""
    storage = tempfile.mkdtemp(prefix="pondaria-e2e-save-")
    test.addCleanup(shutil.rmtree, storage, True)
    os.makedirs(os.path.join(storage, PACKAGE))
    with open(os.path.join(storage, PACKAGE, "save.dat"), "wb") as f:
        f.write(save)
    return storage
