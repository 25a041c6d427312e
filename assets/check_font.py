#!/usr/bin/env python3
"""Checks that the built font draws every character the game can show: each
of its stated character set, and each of the texts it ships (the string
literals of the game's code and the texts of assets/text/), so no label shows
a missing-glyph box.

    check_font.py FONT CHARSET CODE_DIR TEXT_DIR
"""
import pathlib
import re
import sys

from fontTools.ttLib import TTFont

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def stated(charset):
    """The code points of the character set file, ranges expanded."""
    points = set()
    for line in charset.read_text(encoding="utf-8").splitlines():
        entry = line.split("#", 1)[0].strip()
        if not entry:
            continue
        first, _, last = entry.replace("U+", "").partition("-")
        points.update(range(int(first, 16), int(last or first, 16) + 1))
    return points


def shipped(code, texts):
    """Each character of the code's string literals and of the text files, with
    the first file that has it."""
    sources = [(path, "".join(re.sub(r"\\.", "", m) for m in LITERAL.findall(path.read_text(encoding="utf-8"))))
               for path in sorted(code.glob("*.[ch]*")) if path.suffix in (".cpp", ".h")]
    sources += [(path, path.read_text(encoding="utf-8")) for path in sorted(texts.iterdir())]
    chars = {}
    for path, text in sources:
        for c in text:
            if c.isprintable():
                chars.setdefault(ord(c), path.name)
    return chars


def main(font, charset, code, texts):
    cmap = TTFont(font).getBestCmap()
    missing = [f"U+{p:04X} of {charset}" for p in sorted(stated(pathlib.Path(charset))) if p not in cmap]
    for point, where in shipped(pathlib.Path(code), pathlib.Path(texts)).items():
        if point not in cmap:
            missing.append(f"U+{point:04X} {chr(point)!r} of {where}")
    for line in missing:
        print(f"{font}: no glyph for {line}")
    return 1 if missing else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
