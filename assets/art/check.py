#!/usr/bin/env python3
"""Render every manifest line and check what the game relies on.

    check.py [OUTDIR]   (keeps the PNGs in OUTDIR when given)

Fails when a line does not render, an icon is not RGBA, a target is listed twice, a picture in a
family file has no manifest line, or a picture whose size the scenes depend
on has another size.
"""
import glob
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))

# Sizes the scenes place things by (exact), and bounds for the rest.
EXACT = {
    "bg1.png": (800, 1280), "bg2.png": (800, 1280),
    "start_background.jpg": (800, 1280),
    "number1.png": (576, 96), "char.png": (768, 480),   # 16 x 6 cells of 48 x 80
    "game1/frog-failed.png": (190, 190),
}
FROG = (150, 190)            # frogs fit on a 190 tile
ICON = 128                   # promoted games
MAX_OWN_ICON = 256


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(26)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    w, h = struct.unpack(">II", head[16:24])
    return w, h, head[25]            # colour type 6 = RGBA


def manifest():
    """(where, kind, target, source) of every line of manifest.txt and of
    each game's own manifest-GAME.txt."""
    lines = []
    own = glob.glob(os.path.join(HERE, "manifest-*.txt"))
    names = ["manifest.txt"] + sorted(os.path.basename(p) for p in own)
    for name in names:
        with open(os.path.join(HERE, name)) as f:
            for n, line in enumerate(f, 1):
                fields = line.split("#")[0].split()
                where = "%s line %d" % (name, n)
                if fields:
                    if len(fields) != 3 or fields[0] not in ("frame", "image", "icon"):
                        lines.append((where, None, None, None))
                    else:
                        lines.append((where, *fields))
    return lines


def pictures(source):
    root = ET.parse(os.path.join(HERE, source)).getroot()
    kids = [el.get("id") for el in root if el.tag.endswith("}svg")]
    return kids or [root.get("id")]


def problems(out):
    errs = []
    seen = set()
    listed = {}
    for where, kind, target, source in manifest():
        if kind is None:
            errs.append("%s: want KIND TARGET SOURCE" % where)
            continue
        if target in seen:
            errs.append("%s listed twice" % target)
        seen.add(target)
        listed.setdefault(source, set()).add(os.path.splitext(os.path.basename(target))[0])
        png = os.path.join(out, target.replace("/", "_") + ".png")
        r = subprocess.run([sys.executable, os.path.join(HERE, "render.py"), source, target, png])
        size = png_size(png) if r.returncode == 0 and os.path.exists(png) else None
        if size is None:
            errs.append("%s: did not render" % target)
            continue
        w, h, colour = size
        name = os.path.basename(target)
        if kind == "icon" and colour != 6:            # packages hold RGBA icons
            errs.append("%s: not RGBA" % target)
        if target in EXACT and (w, h) != EXACT[target]:
            errs.append("%s: %dx%d, want %dx%d" % ((target, w, h) + EXACT[target]))
        if kind == "frame" and name.startswith("frog") and name not in ("frog.png", "frog-failed.png"):
            if not (FROG[0] <= w <= FROG[1] and FROG[0] <= h <= FROG[1]):
                errs.append("%s: %dx%d does not fit a tile" % (target, w, h))
        if target.startswith("startitems.pkg/") and (w, h) != (ICON, ICON):
            errs.append("%s: %dx%d, want %dx%d" % (target, w, h, ICON, ICON))
        if target == "me.pkg/icon.png" and (w > MAX_OWN_ICON or h > MAX_OWN_ICON or w != h):
            errs.append("%s: %dx%d, want square up to %d" % (target, w, h, MAX_OWN_ICON))
    for source, names in listed.items():
        for pic in pictures(source):
            if pic not in names:
                errs.append("%s: picture %s has no manifest line" % (source, pic))
    return errs


def main(argv):
    out = argv[0] if argv else tempfile.mkdtemp(prefix="art-check-")
    os.makedirs(out, exist_ok=True)
    errs = problems(out)
    for e in errs:
        print("check: " + e)
    print("check: %s (pictures in %s)" % ("FAILED" if errs else "ok", out))
    return 1 if errs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
