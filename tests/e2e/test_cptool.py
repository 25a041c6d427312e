#!/usr/bin/env python3
"""Runs the built cptool on small fixtures: usage and exit codes, sealing
against a known vector, packages (also damaged and hostile ones), INI as JSON."""
import json
import os
import struct
import subprocess
import tempfile
import unittest

TOOL = os.environ.get("CPTOOL", "build/tools/cptool/cptool")


def run(*args):
    return subprocess.run([TOOL, *args], capture_output=True, text=True, timeout=60)


def plain_package(entries, data, count=None):
    """Head, 40-byte index entries (offset, size, name), then data."""
    out = struct.pack("<III", 1, 0x822A3F09, len(entries) if count is None else count)
    for offset, size, name in entries:
        out += struct.pack("<II", offset, size) + name.ljust(32, b"\0")
    return out + data


class CptTool(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def put(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def get(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def seal(self, name, plain):
        self.assertEqual(run("seal", self.put(name + ".plain", plain), self.path(name)).returncode, 0)
        return self.path(name)

    def test_usage_and_exit_codes(self):
        self.assertEqual(run("--help").returncode, 0)
        self.assertIn("seal", run("--help").stdout)
        for args in ([], ["frob"], ["seal", "a"], ["list"], ["--key", "XYZ", "list", "p"], ["--key"], ["--key", "abc", "list", "p"]):
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, 2)
                self.assertTrue(r.stderr.startswith("cptool: "))

    def test_seal_matches_the_vector_and_opens_back(self):
        self.assertEqual(run("seal", self.put("p", b"Pondaria"), self.path("p.cpt")).returncode, 0)
        self.assertEqual(self.get("p.cpt").hex(), "c830197f2a1ec9feaf7d2558f69d158c")
        self.assertEqual(run("open", self.path("p.cpt"), self.path("back")).returncode, 0)
        self.assertEqual(self.get("back"), b"Pondaria")

    def test_open_refuses_bad_envelopes_with_one_line(self):
        for data in (b"1234567890123", bytes.fromhex("c830197f2a1ec9feaf7d2558f69d158d")):
            r = run("open", self.put("bad", data), self.path("out"))
            self.assertEqual(r.returncode, 1)
            self.assertEqual(len(r.stderr.strip().splitlines()), 1)
            self.assertFalse(os.path.exists(self.path("out")))
        self.assertEqual(run("open", self.path("missing"), self.path("out")).returncode, 1)

    def test_unreadable_inputs_fail_with_one_line(self):
        os.mkdir(self.path("dir"))
        for args in (["seal", "dir", "o"], ["open", "dir", "o"], ["pack", "o", "dir"], ["ini", "dir"]):
            with self.subTest(args=args):
                r = run(*[self.path(a) if a in ("dir", "o") else a for a in args])
                self.assertEqual(r.returncode, 1)
                self.assertEqual(len(r.stderr.strip().splitlines()), 1)
                self.assertFalse(os.path.exists(self.path("o")))

    def test_key_option_overrides_the_build_key(self):
        self.put("p", b"Pondaria")
        self.assertEqual(run("--key", "0102030405", "seal", self.path("p"), self.path("k.cpt")).returncode, 0)
        self.assertNotEqual(self.get("k.cpt").hex(), "c830197f2a1ec9feaf7d2558f69d158c")
        self.assertEqual(run("open", self.path("k.cpt"), self.path("o")).returncode, 1)
        self.assertEqual(run("open", "--key", "0102030405", self.path("k.cpt"), self.path("o")).returncode, 0)
        self.assertEqual(self.get("o"), b"Pondaria")

    def test_pack_list_unpack_round_trip(self):
        os.mkdir(self.path("src"))
        files = [("zeta.txt", b"last"), ("alpha.png", b"\x89PNG"), ("empty", b"")]
        paths = [self.put(os.path.join("src", n), d) for n, d in files]
        self.assertEqual(run("pack", self.path("c.pkg"), *paths).returncode, 0)
        r = run("list", self.path("c.pkg"))
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stdout, "alpha.png\t4\nempty\t0\nzeta.txt\t4\n")
        self.assertEqual(run("open", self.path("c.pkg"), self.path("c.plain")).returncode, 0)
        plain = self.get("c.plain")
        self.assertEqual(plain[:12], struct.pack("<III", 1, 0x822A3F09, 3))
        self.assertEqual(struct.unpack("<II", plain[12:20]), (12 + 3 * 40, 4), "data after the index, in order")
        self.assertEqual(plain[12 + 3 * 40:], b"last\x89PNG")
        self.assertEqual(run("unpack", self.path("c.pkg"), self.path("out")).returncode, 0)
        for name, data in files:
            self.assertEqual(self.get(os.path.join("out", name)), data)

    def test_pack_refuses_long_names(self):
        r = run("pack", self.path("x.pkg"), self.put("n" * 31, b"1"), self.put("m" * 32, b"2"))
        self.assertEqual(r.returncode, 1)
        self.assertFalse(os.path.exists(self.path("x.pkg")))

    def test_list_of_a_damaged_package_prints_what_loaded(self):
        pkg = self.seal("d.pkg", plain_package([(92, 2, b"first"), (5000, 1, b"second")], b"ok"))
        r = run("list", pkg)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, "first\t2\n")

    def test_list_escapes_names(self):
        names = [b"\x1b[2Jclear", b"two\nlines", b"\xc3(bad", b"back\\slash", b"plain.png"]
        entries = [(12 + 40 * len(names), 1, n) for n in names]
        r = subprocess.run([TOOL, "list", self.seal("e.pkg", plain_package(entries, b"x"))], capture_output=True,
                           timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(r.stdout.split(b"\n")[:-1]),
                         [b"\\x1b[2Jclear\t1", b"\\xc3(bad\t1", b"back\\x5cslash\t1", b"plain.png\t1",
                          b"two\\x0alines\t1"])

    def test_unpack_never_writes_outside_its_directory(self):
        names = [b"..", b".", b"a/b", b"..\\evil", b"", b"ok"]
        entries = [(12 + 40 * len(names), 1, n) for n in names]
        pkg = self.seal("h.pkg", plain_package(entries, b"x"))
        os.mkdir(self.path("out"))
        r = run("unpack", pkg, self.path("out"))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(len(r.stderr.strip().splitlines()), 1)
        self.assertEqual(sorted(os.listdir(self.path("out"))), ["ok"])
        self.assertEqual(sorted(os.listdir(self.dir)), ["h.pkg", "h.pkg.plain", "out"])

    def test_ini_as_json(self):
        text = b"junk\r\nLeaderboard {\r\nid=1, val = a=b\r\nid=2,x\r\n}\r\nOpen{\nk=v\n"
        r = run("ini", self.seal("la.txt.cpt", text))
        self.assertEqual(r.returncode, 0)
        self.assertEqual(json.loads(r.stdout), {"Leaderboard": [{"id": "1", "val": "a=b"}, {"id": "2"}]})
        r = run("ini", self.put("plain.txt", b'S{\nq="\\\t\n}\n'))
        self.assertEqual(json.loads(r.stdout), {"S": [{"q": '"\\'}]})
        # Ill-formed UTF-8 becomes U+FFFD; well-formed text and DEL stay as they are.
        r = run("ini", self.put("bytes.txt", b"S{\nk=\xff\xc3(\x7f\xe2\x82\xac\xed\xa0\x80\n}\n"))
        self.assertEqual(r.returncode, 0)
        self.assertEqual(json.loads(r.stdout), {"S": [{"k": "\ufffd\ufffd(\x7f\u20ac\ufffd\ufffd\ufffd"}]})
        self.assertEqual(run("ini", self.put("bad.cpt", b"not sealed")).returncode, 1)


if __name__ == "__main__":
    unittest.main()
