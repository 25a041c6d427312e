#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: small valid and near-valid
inputs of each format, one directory per target. Pictures, a JPEG and a sheet
come from the build's own sheet packer.
    make_seeds.py OUT_DIR SHEETPACK"""
import io
import os
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

out, sheetpack = sys.argv[1], sys.argv[2]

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

OPTIONS = {"on": b"\x01\x01", "off": b"\x00\x00", "odd": b"\xfe\x03", "short": b"\x01", "long": b"\x00\x01\x00"}


def png(width, height, color_type, depth=8, interlace=0, pixel=b"\x80"):
    """A PNG of one repeated pixel (bytes per pixel as the colour type says)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + pixel * width for _ in range(height))
    head = struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, interlace)
    palette = chunk(b"PLTE", b"\xff\x00\x00\x00\xff\x00") if color_type == 3 else b""
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + palette + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


PICTURES = {
    "gray": png(3, 2, 0),
    "rgb": png(2, 2, 2, pixel=b"\x10\x20\x30"),
    "rgba": png(4, 1, 6, pixel=b"\x10\x20\x30\x40"),
    "palette": png(2, 3, 3, pixel=b"\x01"),
    "deep": png(1, 1, 2, depth=16, pixel=b"\x01\x02\x03\x04\x05\x06"),
    "interlaced": png(5, 5, 6, interlace=1, pixel=b"\x01\x02\x03\x04"),
}


def built_by_sheetpack():
    """A JPEG and a sprite sheet description, made by the build's sheet packer."""
    with tempfile.TemporaryDirectory() as tmp:
        for name, data in (("a.png", png(6, 4, 6, pixel=b"\x00\x80\xff\xff")), ("b.png", png(3, 9, 2, pixel=b"\x01\x02\x03"))):
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(data)
        sheet, plist, jpeg = (os.path.join(tmp, n) for n in ("s.png", "s.plist", "s.jpg"))
        subprocess.run([sheetpack, sheet, plist, os.path.join(tmp, "a.png"), os.path.join(tmp, "b.png")],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run([sheetpack, "--jpeg", sheet, jpeg, "90"], check=True, stdout=subprocess.DEVNULL)
        with open(plist, "rb") as f, open(jpeg, "rb") as g:
            return f.read(), g.read()


SHEET, JPEG = built_by_sheetpack()
PICTURES["jpeg"] = JPEG
SHEETS = {
    "packed": SHEET,
    "rotated": b'<spritesheet version="1" image="x.png" width="64" height="32">'
               b'<frame name="r.png" x="1" y="2" width="20" height="10" rotated="1" offset-x="-1" offset-y="2"'
               b' original-width="22" original-height="12"/></spritesheet>',
    "outside": b'<spritesheet width="8" height="8"><frame name="o.png" x="4" y="4" width="5" height="1"'
               b' original-width="5" original-height="1"/></spritesheet>',
}


def archive(entries, symlink=None):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w") as z:
        for name, body in entries:
            z.writestr(name, body)
        if symlink:
            info = zipfile.ZipInfo(symlink)
            info.external_attr = 0o120777 << 16
            z.writestr(info, "/etc/passwd")
    return data.getvalue()


ARCHIVES = {
    "good": archive([("zzz.txt", "Info{\nversion=2\n}\n"), ("icons/a.png", PICTURES["rgba"])]),
    "escape": archive([("../up.txt", "x"), ("/abs.txt", "y"), ("ok.txt", "z")]),
    "link": archive([("ok.txt", "z")], symlink="link"),
    "repeat": archive([("a.txt", "1"), ("a.txt", "2")]),
}

LEADERBOARDS = {
    "two": b"board.one\t30\nboard.one\t10\nboard.two\t-5\n",
    "damaged": b"\t4\nnotab\nx\t12z\ny\t99999999999999999999\nz\t+7\n",
    "full": b"".join(b"fuzz.board\t%d\n" % n for n in range(12)),
}

CONFIGS = {
    "good": b"# settings\npackage = org.x\nscreen = 400x640\nmax-download = 100\nstore-url = http://s/{id}\n",
    "bad": b"screen = 0x0\n",
    "unknown": b"colour = blue\n",
    "switch": b"headless = 1\n",
}

DRIVE = {
    "play": b"step 2\ntap 400 640\ndown 1 2\nmove 3 4\nup 3 4\nkey back\nkey menu\ntree\nstep 1\n",
    "life": b"background\nstep 1\nforeground\nrecreate\nclock 1200000000\nadvance 0.05\nfiles\naudio\n",
    "host": b"host progress /more.zip 50\nhost complete /more.zip 0\nhost message 1 2 a b\nmessages\ndownloads\n",
    "bad": b"step -1\nadvance nan\ntap 1\nkey home\nhost what\n\n  \nclock x\ntree 1\n",
}
RECORDINGS = {
    "run": b"pondaria-recording 1\nscreen 800x1280\npackage org.p.g\nepoch 1000000000\nfile save.dat 0001\n"
           b"@3 touch 0 0 400 640\n@5 put More/a.png 00ff\n@6 put More/empty.txt \n@60\nend 61\n",
    "escape": b"pondaria-recording 1\nscreen 8x8\npackage ../../x\nfile ..%2Fx 41\n@1 put ../../../x 41\nend 1\n",
}

RUN = (b'{"run":"run-00000001","board":"b.one","score":%d,"player":"player-0001","key":"key-0123456789abcdef",'
       b'"name":"Frog 0001","recording":"pondaria-recording 1\\nscreen 8x8\\npackage p\\n'
       b'@1 outgoing %%40cmd%%40 submit_score%%01%%02b.one,7\\nend 2\\n"}')
RUNS = {
    "accepted": b"/v1/runs\n" + RUN % 7,
    "claimed_more": b"/v1/runs\n" + RUN % 8,
    "unknown_field": b'/v1/runs\n{"extra":1}',
    "board": b"/v1/boards/b.one?limit=3",
    "recording": b"/v1/runs/run-00000001/recording\n",
}

for target, seeds in (("fuzz_decrypt", DECRYPT), ("fuzz_filepackage", PACKAGE),
                      ("fuzz_ini", INI), ("fuzz_savefile", SAVE), ("fuzz_options", OPTIONS),
                      ("fuzz_spritesheet", SHEETS), ("fuzz_cptimage", PICTURES), ("fuzz_unpacker", ARCHIVES),
                      ("fuzz_leaderboard", LEADERBOARDS), ("fuzz_config", CONFIGS), ("fuzz_drive", DRIVE),
                      ("fuzz_recording", RECORDINGS), ("fuzz_runsubmission", RUNS)):
    d = os.path.join(out, target)
    os.makedirs(d, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
