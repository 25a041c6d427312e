#!/usr/bin/env python3
"""Render one picture of the art to a PNG of its final size.

    render.py SOURCE TARGET OUT.png        the picture TARGET names, from SOURCE
    render.py SOURCE TARGET OUT.png SIDE   the same, SIDE pixels on its longer side
    render.py --sheet SOURCE OUT.png       the whole SOURCE file, every picture
                                           in its preview place (for looking at)

A family file holds several pictures, each a direct child <svg id="NAME"
width=W height=H> of the root; NAME is TARGET's file name without its
extension (game1/frog3.png -> frog3). A one-picture file gives its root
the id instead. The defs and styles of common.svg (palette, shared
shapes, button filters) are put in front of every file before rendering,
so a family only names what it shares by id or class.
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "http://www.w3.org/2000/svg"
HERE = os.path.dirname(os.path.abspath(__file__))
COMMON = os.path.join(HERE, "common.svg")

ET.register_namespace("", SVG)
ET.register_namespace("xlink", "http://www.w3.org/1999/xlink")


def fail(msg):
    sys.stderr.write("render.py: " + msg + "\n")
    sys.exit(1)


def load(source):
    path = source if os.path.isabs(source) else os.path.join(HERE, source)
    try:
        root = ET.parse(path).getroot()
        common = ET.parse(COMMON).getroot()
    except (OSError, ET.ParseError) as e:
        fail(str(e))
    for i, el in enumerate(list(common)):
        root.insert(i, el)
    return root


def size_of(el):
    try:
        return int(float(el.get("width"))), int(float(el.get("height")))
    except (TypeError, ValueError):
        fail("picture %r has no width/height" % el.get("id"))


def pick(root, name):
    """Reduce the document to the one picture called name; return its size."""
    if root.get("id") == name:
        return size_of(root)
    pictures = [el for el in root if el.tag == "{%s}svg" % SVG]
    chosen = [el for el in pictures if el.get("id") == name]
    if not chosen:
        fail("no picture %r" % name)
    for el in pictures:
        if el is not chosen[0]:
            root.remove(el)
    el = chosen[0]
    el.set("x", "0")
    el.set("y", "0")
    w, h = size_of(el)
    root.set("width", str(w))
    root.set("height", str(h))
    root.set("viewBox", "0 0 %d %d" % (w, h))
    return w, h


def rasterise(root, w, h, out):
    data = ET.tostring(root, encoding="utf-8")
    cmd = ["rsvg-convert", "-f", "png", "-w", str(w), "-h", str(h), "-o", out]
    try:
        r = subprocess.run(cmd, input=data)
    except OSError as e:
        fail("cannot run rsvg-convert: %s" % e)
    if r.returncode != 0 or not os.path.exists(out):
        fail("rsvg-convert failed for " + out)


def main(argv):
    if len(argv) == 3 and argv[0] == "--sheet":
        root = load(argv[1])
        rasterise(root, *size_of(root), argv[2])
        return 0
    if len(argv) not in (3, 4) or (len(argv) == 4 and not argv[3].isdigit()):
        fail("usage: render.py SOURCE TARGET OUT.png [SIDE] | --sheet SOURCE OUT.png")
    source, target, out = argv[:3]
    name = os.path.splitext(os.path.basename(target))[0]
    root = load(source)
    w, h = pick(root, name)
    if len(argv) == 4:
        side = int(argv[3])
        w, h = (side, round(h * side / w)) if w >= h else (round(w * side / h), side)
    rasterise(root, w, h, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
