"""Reading the menu scenes from the drive protocol's tree: finding nodes,
their centres, and the shipped promoted games."""
import os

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
