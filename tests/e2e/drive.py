"""A client for pondaria's drive protocol: starts the program in a fresh
storage directory, sends commands and reads their JSON answers. With
PONDARIA_PAGE set to a page folder (build-web/page) the same commands play the
browser version in Chromium instead, through tests/web/bridge.mjs, which
speaks the same lines. The page's clock stops there too, so `step` and
`advance` move its time as they move headless time, not its animation frames;
its sound goes to WebAudio, but `audio` tells the same requests."""
import base64
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

import gameprocess

PONDARIA = os.environ.get("PONDARIA", "build/host/desktop/pondaria")
PACKAGE = "org.pondaria.e2e"
ANSWER_TIMEOUT = 60
PAGE = os.environ.get("PONDARIA_PAGE")
BRIDGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "bridge.mjs")
PAGE_WENT_WRONG = 3  # the bridge's status after a page error or a console error


def desktop_only(reason):
    """Skips a test when the games are played in the page."""
    return unittest.skipIf(PAGE, "desktop only: " + reason)


class DriveError(Exception):
    pass


class Game:
    """One running pondaria with --drive; headless unless `windowed`; in the
    page of the folder `page` (by default PONDARIA_PAGE's) when there is one,
    where `flags` are the bridge's. `files` (name -> bytes) are its private
    files when it starts."""

    def __init__(self, *flags, windowed=False, storage=None, epoch=1000000000, files=None, page=PAGE):
        self.dir = tempfile.mkdtemp(prefix="pondaria-e2e-")
        self.storage = storage or os.path.join(self.dir, "storage")
        self.private = os.path.join(self.storage, PACKAGE)
        for name, data in (files or {}).items():
            os.makedirs(self.private, exist_ok=True)
            with open(os.path.join(self.private, name), "wb") as f:
                f.write(data)
        env = dict(os.environ, XDG_CONFIG_HOME=self.dir, XDG_DATA_HOME=self.dir)
        self.page = page
        if page:
            assert not (windowed or storage), "the page has no window or storage folder of its own"
            args = ["node", BRIDGE, page, "--package", PACKAGE, "--epoch", str(epoch)]
            if files:
                args += ["--seed", self.private]
            self.private = "/pondaria/" + PACKAGE  # as the game in the page names it
        else:
            args = [PONDARIA, "--drive", "--storage", self.storage, "--package", PACKAGE, "--epoch", str(epoch)]
            if not windowed:
                args.insert(1, "--headless")
        self.stderr_path = os.path.join(self.dir, "stderr.txt")
        self._stderr = open(self.stderr_path, "wb")
        self.proc = gameprocess.start(list(args) + list(flags), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=self._stderr, env=env)
        self._lines = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self._status = None

    def _read(self):
        # Only this thread touches the answer pipe, so closing never waits on a blocked read.
        with self.proc.stdout:
            for line in self.proc.stdout:
                self._lines.put(line)
        self._lines.put(None)

    def send(self, command):
        """Sends one command and returns its answer as a dict."""
        self.write(command)
        return self.answer(command)

    def write(self, command):
        """Sends one command; its answer is read by answer()."""
        try:
            self.proc.stdin.write(command.encode("utf-8") + b"\n")
            self.proc.stdin.flush()
        except BrokenPipeError:  # it ended before reading it: as an end before answering
            raise DriveError("pondaria ended before reading %r; stderr:\n%s" % (command, self.log()))

    def answer(self, command="the next command"):
        """The answer to the oldest command not yet answered, as a dict."""
        try:
            line = self._lines.get(timeout=ANSWER_TIMEOUT)
        except queue.Empty:
            raise DriveError("no answer to %r within %d s" % (command, ANSWER_TIMEOUT))
        if line is None:
            raise DriveError("pondaria ended before answering %r; stderr:\n%s" % (command, self.log()))
        return json.loads(line)

    def ok(self, command):
        """Sends a command that must succeed."""
        answer = self.send(command)
        if answer.get("ok") is not True:
            raise DriveError("%r answered %r" % (command, answer))
        return answer

    def files(self):
        return {f["path"]: f["size"] for f in self.ok("files")["files"]}

    def read(self, name):
        """The bytes of the private file `name`, or None when there is none."""
        if self.page:
            answer = self.send("@read " + name)
            return base64.b64decode(answer["base64"]) if answer["ok"] else None
        try:
            with open(os.path.join(self.private, name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def step_until_downloaded(self, timeout, url=None):
        """Runs a frame at a time, with a moment for the host's transfer
        threads, until a download of `url` (or of any address) reports its
        end. Returns every report read by then, that end among them, or None
        when `timeout` seconds pass first."""
        reports = []
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.ok("step 1")
            reports += self.ok("downloads")["reports"]
            if any(r["kind"] == "complete" and url in (None, r["url"]) for r in reports):
                return reports
            time.sleep(0.01)
        return None

    def log(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_exit(self, timeout=20):
        """Waits for the program to end and returns its exit status."""
        return self.proc.wait(timeout=timeout)

    def end_input(self):
        """Closes the program's standard input, as the end of a script does."""
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass

    def close(self):
        """Ends the input (as quit does), waits for the program and cleans up;
        returns the exit status. Raises gameprocess.StrayProcess when the run
        does not end or leaves a process behind."""
        if self._status is not None:
            return self._status
        self.end_input()
        log = None
        try:
            self._status = gameprocess.end(self.proc)
            log = self.log() if self.page and self._status == PAGE_WENT_WRONG else None
        finally:
            self._reader.join(timeout=gameprocess.EXIT_TIMEOUT)
            self._stderr.close()
            shutil.rmtree(self.dir, ignore_errors=True)
        if log is not None:
            raise DriveError("the page went wrong; its console:\n" + log)
        return self._status

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def png_size(path):
    """(width, height) from a PNG file's header."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("%s is not a PNG" % path)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
