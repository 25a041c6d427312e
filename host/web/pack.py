#!/usr/bin/env python3
"""Packs the game's files that its start does not need into one file the page
streams in after the start: OUT.data (the files one after another) and
OUT.json (each file's name and where its bytes lie in OUT.data).

    pack.py RESOURCES OUT START_FILE...

Every file of RESOURCES but the START_FILEs (names in RESOURCES) goes in, in
name order, so the same files make the same package.
"""
import json
import pathlib
import sys


def main(resources, out, *start):
    resources = pathlib.Path(resources)
    missing = [name for name in start if not (resources / name).is_file()]
    assert not missing, f"{resources} lacks the start's files {missing}"
    index, offset = [], 0
    with open(out + ".data", "wb") as data:
        for path in sorted(p for p in resources.iterdir() if p.is_file() and p.name not in start):
            size = data.write(path.read_bytes())
            index.append({"name": path.name, "start": offset, "end": offset + size})
            offset += size
    pathlib.Path(out + ".json").write_text(json.dumps(index), encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
