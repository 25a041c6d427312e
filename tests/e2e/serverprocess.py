"""The leaderboard server under test, and a PostgreSQL of the test's own for
it: each started in a temporary folder, on loopback or a Unix socket there,
and always stopped, with timeouts."""
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

import gameprocess

SERVER = os.environ.get("PONDARIA_SERVER", "build/server/pondaria-server")
START_TIMEOUT = 60  # seconds, generous for a loaded machine
REQUEST_TIMEOUT = 60
POSTGRES_BIN = "/usr/lib/postgresql/15/bin"


class Server:
    """pondaria-server on 127.0.0.1 and `port` (0: a free one), with `flags`;
    its data in a folder of its own unless `data` names one."""

    def __init__(self, *flags, data=None, port=0):
        self.dir = tempfile.mkdtemp(prefix="pondaria-server-")
        self.data = data or os.path.join(self.dir, "data")
        self.log_path = os.path.join(self.dir, "server.log")
        with open(self.log_path, "wb") as log:
            self.proc = gameprocess.start([SERVER, "--port", str(port), "--data", self.data] + list(flags),
                                          stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.port = self._wait_listening()
        self.url = "http://127.0.0.1:%d" % self.port

    def _wait_listening(self):
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            found = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", self.log())
            if found:
                return int(found.group(1))
            if self.proc.poll() is not None:
                break
            time.sleep(0.02)
        self.close()
        raise AssertionError("the server did not start:\n" + self.log())

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def request(self, method, path, body=None):
        """(status, answer): the answer as JSON when it is, else as text."""
        data = body if body is None or isinstance(body, bytes) else json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=REQUEST_TIMEOUT) as answer:
                status, text = answer.status, answer.read().decode()
        except urllib.error.HTTPError as refusal:
            status, text = refusal.code, refusal.read().decode()
        try:
            return status, json.loads(text)
        except ValueError:
            return status, text

    def send_run(self, run):
        return self.request("POST", "/v1/runs", run)

    def board(self, board, query=""):
        return self.request("GET", "/v1/boards/%s%s" % (board, query))

    def kill(self):
        """Ends the server at once, as a crash would."""
        gameprocess.kill_session(self.proc.pid)
        self.proc.wait(timeout=gameprocess.EXIT_TIMEOUT)

    def close(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        gameprocess.end(self.proc)
        shutil.rmtree(self.dir, ignore_errors=True)


class Postgres:
    """A PostgreSQL cluster in a temporary folder, listening only on a Unix
    socket there; as the postgres user when the test runs as root, which it refuses."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="pondaria-pg-")
        self.as_user = []
        if os.getuid() == 0:
            shutil.chown(self.dir, "postgres")
            self.as_user = ["runuser", "-u", "postgres", "--"]
        self.data = os.path.join(self.dir, "data")
        self._run("initdb", "-D", self.data, "-A", "trust", "-U", "pond", "-E", "UTF8", "--no-sync")
        self.started = False
        self._run("pg_ctl", "-D", self.data, "-l", os.path.join(self.dir, "log"), "-w", "-t", "60",
                  "-o", "-k %s -c listen_addresses='' -c fsync=off" % self.dir, "start")
        self.started = True

    def url(self, database="postgres"):
        return "postgresql:///%s?host=%s&user=pond" % (database, self.dir)

    def create_database(self, name):
        self._run("psql", "-h", self.dir, "-U", "pond", "-d", "postgres", "-q", "-c", "CREATE DATABASE " + name)
        return self.url(name)

    def _run(self, program, *args):
        done = gameprocess.run(self.as_user + [os.path.join(POSTGRES_BIN, program)] + list(args), timeout=90,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if done.returncode != 0:
            raise AssertionError("%s failed: %s" % (program, done.stdout.decode(errors="replace")))

    def close(self):
        try:
            if self.started:
                self._run("pg_ctl", "-D", self.data, "-m", "immediate", "-w", "-t", "60", "stop")
        finally:
            shutil.rmtree(self.dir, ignore_errors=True)
