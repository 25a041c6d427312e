#!/usr/bin/env python3
"""Packs the game's files that its start does not need into one file the page
streams in after the start, each file usable as soon as its bytes are there:
OUT.data (the files one after another) and OUT.json (each file's name and
where its bytes lie in OUT.data, in that order).

    pack.py RESOURCES OUT --start FILE... [--first FILE...] [--last FILE...]

Every file of RESOURCES but the --start files (names in RESOURCES) goes in:
the --first files in their order, then the others in name order, then the
--last files in their order, so the same files make the same package.
"""
import argparse
import json
import pathlib


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("resources", type=pathlib.Path)
    parser.add_argument("out")
    parser.add_argument("--start", nargs="+", required=True)
    parser.add_argument("--first", nargs="*", default=[])
    parser.add_argument("--last", nargs="*", default=[])
    args = parser.parse_args()
    named = args.start + args.first + args.last
    missing = [name for name in named if not (args.resources / name).is_file()]
    assert not missing, f"{args.resources} lacks the files {missing}"
    assert len(set(named)) == len(named), "a file is named twice"
    middle = sorted(p.name for p in args.resources.iterdir() if p.is_file() and p.name not in named)
    index, offset = [], 0
    with open(args.out + ".data", "wb") as data:
        for name in args.first + middle + args.last:
            size = data.write((args.resources / name).read_bytes())
            index.append({"name": name, "start": offset, "end": offset + size})
            offset += size
    pathlib.Path(args.out + ".json").write_text(json.dumps(index), encoding="utf-8")


if __name__ == "__main__":
    main()
