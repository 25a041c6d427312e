#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: small valid and near-valid
inputs of each format, one directory per target."""
import os
import struct
import sys

out = sys.argv[1]

# Envelopes under the default content key (independent vectors).
DECRYPT = {
    "empty": bytes.fromhex("b7fcf5e4daf35d9e"),
    "five": bytes.fromhex("f4f54d5ddcf19931"),
    "six": bytes.fromhex("a28516a16e4037caf57297647512f5f9"),
    "word": bytes.fromhex("c830197f2a1ec9feaf7d2558f69d158c"),
    "ragged": b"1234567890123",
}


def package(entries, data, count=None):
    head = struct.pack("<III", 1, 0x822A3F09, len(entries) if count is None else count)
    index = b"".join(struct.pack("<II", o, s) + n.ljust(32, b"\0") for o, s, n in entries)
    return head + index + data


PACKAGE = {
    "empty": package([], b""),
    "two": package([(92, 4, b"icon.png"), (96, 3, b"info.txt")], b"\x89PNGabc"),
    "dup": package([(92, 1, b"a"), (93, 1, b"a")], b"xy"),
    "beyond": package([(52, 1, b"a"), (9999, 1, b"b")], b"x", 2),
}

INI = {
    "la": b"Leaderboard{\nid=1, val=board.one\nid=007, val=seven\n}\nAchievement {\r\nid=2,val=a=b\r\n}\r\n",
    "open": b"junk\nS{\nk=v{\n",
    "zero": b"A{\nk=1\n}\n\0B{\n}\n",
}


def save(version, magic, length=2072):
    body = struct.pack("<II", version, magic) + struct.pack("<4i", 11, 12, 13, 14)
    return (body + bytes(2072 - len(body)))[:length]


SAVE = {
    "good": save(1, 0x93E170A2),
    "v2": save(2, 0x93E170A2),
    "magic": save(1, 0x93E170A3),
    "cut": save(1, 0x93E170A2, 1500),
}

for target, seeds in (("fuzz_decrypt", DECRYPT), ("fuzz_filepackage", PACKAGE),
                      ("fuzz_ini", INI), ("fuzz_savefile", SAVE)):
    d = os.path.join(out, target)
    os.makedirs(d, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
