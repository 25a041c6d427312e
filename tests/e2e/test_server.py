"""End-to-end: the leaderboard server over HTTP on loopback, against SQLite
and a PostgreSQL of the test's own. Runs of the real game, played headless and
recorded, are verified by replay and ranked; every forged run and every bad
request is refused with its status and reason."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import gameprocess
from drive import PONDARIA, Game
from scenes import tap
from serverprocess import Postgres, Server
from test_game_over import tree, until_dialog
from test_tap_game import frogs, save_file, to_tap_game

BOARD = "example.leaderboard.tap"
KEY = "key-of-the-test-player-0001"
RECORDINGS = {}  # score -> the text of a recorded tap race that scored it


def play_tap_race(game, frogs_tapped, then_quit=True):
    """Plays a tap race, `frogs_tapped` frogs and then the time runs out, and quits unless told not to."""
    to_tap_game(game)
    for _ in range(frogs_tapped):
        tap(game, frogs(tree(game))[0])
        game.ok("advance 0.3")
    until_dialog(game, 35)
    if then_quit:
        game.ok("quit")
        game.wait_exit()


def record_tap_race(frogs_tapped):
    """The recording of a tap race played headless (see play_tap_race)."""
    with tempfile.TemporaryDirectory(prefix="pondaria-server-run-") as folder:
        path = os.path.join(folder, "run.rec")
        game = Game("--record", path, files={"save.dat": save_file()})
        try:
            play_tap_race(game, frogs_tapped)
        finally:
            game.close()
        with open(path) as f:
            return f.read()


def setUpModule():
    for score in (2, 3, 5):
        RECORDINGS[score] = record_tap_race(score)


def run(number, played=5, player="player-0001", **fields):
    """A submission of the recorded race that scored `played`, as a client sends it, with `fields` changed."""
    body = {"run": "run-%08d" % number, "board": BOARD, "score": played, "player": player, "key": KEY + player,
            "name": "Frog " + player[-4:], "recording": RECORDINGS[played]}
    body.update(fields)
    return body


def without_last_tap(recording):
    lines = recording.splitlines(keepends=True)
    taps = [i for i, line in enumerate(lines) if re.match(r"@\d+ touch ", line)]
    return "".join(line for i, line in enumerate(lines) if i not in taps[-2:])


def replayed_scores(recording):
    """The scores a headless replay of `recording` submits, from its log."""
    with tempfile.TemporaryDirectory(prefix="pondaria-server-replay-") as folder:
        path = os.path.join(folder, "run.rec")
        with open(path, "w") as f:
            f.write(recording)
        done = gameprocess.run([PONDARIA, "--headless", "--replay", path, "--storage", os.path.join(folder, "s")],
                               timeout=120, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return re.findall(r'submit_score: "([^"]+)" (\d+)', done.stderr.decode(errors="replace"))


class SqliteServerTest(unittest.TestCase):
    # Generous rate limits, so only the rate limit's own test meets them.
    FLAGS = ("--burst", "1000", "--player-rate", "1000", "--address-rate", "1000")

    def database_flags(self):
        return ()

    def server(self, *flags, **kwargs):
        server = Server(*(self.FLAGS + self.database_flags() + flags), **kwargs)
        self.addCleanup(server.close)
        return server

    def assertAccepted(self, answer, score, rank):
        status, body = answer
        self.assertEqual(status, 200, body)
        self.assertEqual((body["accepted"], body["score"], body["rank"]), (True, score, rank))

    def assertRefused(self, answer, status, reason):
        self.assertEqual(answer[0], status, answer[1])
        self.assertFalse(answer[1]["accepted"])
        self.assertIn(reason, answer[1]["reason"])

    def test_a_played_run_is_verified_ranked_and_its_recording_replays_to_the_same_score(self):
        server = self.server()
        self.assertAccepted(server.send_run(run(1)), 5, 1)
        # A client that lost the answer sends the run again: it is the same run, ranked once.
        self.assertAccepted(server.send_run(run(1)), 5, 1)
        status, board = server.board(BOARD)
        self.assertEqual(status, 200)
        self.assertEqual(board["top"], [{"rank": 1, "score": 5, "name": "Frog 0001", "run": "run-00000001",
                                         "player": "player-0001"}])
        status, recording = server.request("GET", "/v1/runs/run-00000001/recording")
        self.assertEqual((status, recording), (200, RECORDINGS[5]))
        self.assertEqual(replayed_scores(recording), [(BOARD, "5")])

    def test_every_forged_run_is_refused_with_its_reason_and_never_ranked(self):
        server = self.server("--cpu-seconds", "1", "--max-frames", "3000000")
        self.assertAccepted(server.send_run(run(1)), 5, 1)
        outside = tempfile.mkdtemp(prefix="pondaria-server-outside-")
        self.addCleanup(shutil.rmtree, outside, True)
        escaping = re.sub(r"\npackage \S+\n", "\npackage %s%s/planted\n" % ("../" * 16, outside.lstrip("/")),
                          RECORDINGS[5])
        # Within the frames allowed, but many seconds of CPU time.
        endless = re.sub(r"\nend \d+\n", "\nend 2900000\n", RECORDINGS[5])
        forged = [
            ("a claimed score above the replay's", run(2, played=3, score=4), 422, "not the replay's 3"),
            ("a recording edited after the fact", run(3, recording=without_last_tap(RECORDINGS[5])), 422,
             "the claimed score 5 is not the replay's 4"),
            ("a recording of another board", run(4, board="example.leaderboard.sort.race"), 422,
             "no score for example.leaderboard.sort.race"),
            ("another content version", run(5, recording=re.sub(r"\ncontent \w+\n", "\ncontent 0123456789abcdef\n",
                                                                 RECORDINGS[5])), 422, "made with another version"),
            ("a recording that names no version",
             run(6, recording=re.sub(r"\ncontent \w+\n", "\n", RECORDINGS[5])), 422, "made with another version"),
            ("a replay that never ends", run(7, recording=endless), 422, "ran past its CPU time"),
            ("a run longer than the frames allowed",
             run(8, recording=re.sub(r"\nend \d+\n", "\nend 5000000\n", RECORDINGS[5])), 422,
             "lasts longer than 3000000 frames"),
            ("a run id reused for another run", run(1, played=3), 409, "the run id was used for another run"),
            ("a recording that is not one", run(9, recording="pondaria-recording 1\nscreen 1x1\n"), 422,
             "cannot be replayed"),
            ("a recording whose files lie outside its folder", run(10, recording=escaping), 422, "cannot be replayed"),
        ]
        for name, body, status, reason in forged:
            with self.subTest(name):
                self.assertRefused(server.send_run(body), status, reason)
        self.assertEqual([row["run"] for row in server.board(BOARD)[1]["top"]], ["run-00000001"])
        self.assertIn("claimed 4, the replay scored 3", server.log())
        self.assertEqual(os.listdir(outside), [])

    def test_bad_requests_are_refused_with_their_reason(self):
        server = self.server("--max-recording", "8192")
        too_long = "x" * 9000
        cases = [
            ("not JSON", b"{\"run\":", 400, "not a JSON object"),
            ("an unknown field", run(1, extra=1), 400, "unknown field \"extra\""),
            ("a missing field", {k: v for k, v in run(1).items() if k != "name"}, 400, "\"name\" must be a string"),
            ("a score of another type", run(1, score="5"), 400, "\"score\" must be a whole number"),
            ("a fractional score", run(1, score=5.5), 400, "\"score\" must be a whole number"),
            ("a negative score", run(1, score=-1), 400, "\"score\" must be a whole number"),
            ("a name too long", run(1, name="F" * 33), 400, "\"name\" must be 1 to 32 printable"),
            ("a name with a control byte", run(1, name="Frog\u0007"), 400, "\"name\" must be"),
            ("a name beyond ASCII", run(1, name="Fr\u00f6g"), 400, "\"name\" must be"),
            ("a run id too short", run(1, run="r1"), 400, "\"run\" must be 8 to 64"),
            ("a board with a slash", run(1, board="a/b"), 400, "\"board\" must be"),
            ("a recording with a control byte", run(1, recording="pondaria-recording 1\x00\n"), 400,
             "\"recording\" must be lines of printable text"),
            ("a recording too large", run(1, recording=too_long), 413, "larger than 8192 bytes"),
        ]
        for name, body, status, reason in cases:
            with self.subTest(name):
                self.assertRefused(server.send_run(body), status, reason)
        status, answer = server.send_run(b"{" + b" " * 100000 + b"}")
        self.assertEqual(status, 413)
        self.assertIn("the request is larger than", answer["reason"])
        self.assertAccepted(server.send_run(run(2, player="player-0002", key=KEY + "player-0002")), 5, 1)
        self.assertRefused(server.send_run(run(3, player="player-0002", key="another-key-000000")), 403,
                           "the player id belongs to another key")

    def test_runs_are_limited_per_player_and_per_address(self):
        server = Server("--burst", "3", "--player-rate", "1", "--address-rate", "1", *self.database_flags())
        self.addCleanup(server.close)
        for number in (1, 2, 3):
            self.assertEqual(server.send_run(run(number, name="F" * 40))[0], 400)
        self.assertRefused(server.send_run(run(4)), 429, "too many runs from this address")

    def test_boards_rank_each_players_best_with_the_players_neighbours(self):
        server = self.server()
        sent = [(1, 2, "player-000a"), (2, 5, "player-000b"), (3, 3, "player-000c"), (4, 3, "player-000a"),
                (5, 2, "player-000d")]
        for number, score, player in sent:
            self.assertEqual(server.send_run(run(number, played=score, player=player))[0], 200)
        status, board = server.board(BOARD, "?limit=3&around=player-000d")
        self.assertEqual(status, 200)
        rows = lambda part: [(r["rank"], r["player"], r["score"], r["run"]) for r in board[part]]
        # Equal scores rank the earlier run first; a player is on a board once, with their best.
        self.assertEqual(rows("top"), [(1, "player-000b", 5, "run-00000002"), (2, "player-000c", 3, "run-00000003"),
                                       (3, "player-000a", 3, "run-00000004")])
        self.assertEqual(rows("around"), [(2, "player-000c", 3, "run-00000003"),
                                          (3, "player-000a", 3, "run-00000004"),
                                          (4, "player-000d", 2, "run-00000005")])
        self.assertEqual(server.board(BOARD, "?around=player-none")[1]["around"], [])
        self.assertEqual(server.board("example.leaderboard.sort.race"), (200, {"board": "example.leaderboard.sort.race",
                                                                                "top": []}))
        for query, status in [("?limit=0", 400), ("?limit=101", 400), ("?limit=x", 400), ("?around=a", 400)]:
            with self.subTest(query):
                self.assertEqual(server.board(BOARD, query)[0], status)
        self.assertEqual(server.request("GET", "/v1/runs/run-00000009/recording")[0], 404)
        self.assertEqual(server.request("GET", "/v1/health"), (200, {"ok": True, "schema": 1}))
        self.assertEqual(server.request("GET", "/v1/runs")[0], 405)
        self.assertEqual(server.request("GET", "/v2/boards")[0], 404)

    def test_a_restarted_server_keeps_its_boards_and_clears_what_its_replays_left(self):
        server = self.server()
        self.assertEqual(server.send_run(run(1))[0], 200)
        server.kill()
        left = os.path.join(server.data, "scratch", "verify-left1")
        os.makedirs(os.path.join(left, "storage"))
        again = self.server(data=server.data)
        self.assertEqual([row["run"] for row in again.board(BOARD)[1]["top"]], ["run-00000001"])
        self.assertFalse(os.path.exists(left))


class PostgresServerTest(SqliteServerTest):
    """The same tests on PostgreSQL, each on a database of its own, and two servers on one."""

    @classmethod
    def setUpClass(cls):
        cls.postgres = Postgres()
        cls.databases = 0

    @classmethod
    def tearDownClass(cls):
        cls.postgres.close()

    def setUp(self):
        type(self).databases += 1
        self.url = self.postgres.create_database("test%d" % self.databases)

    def database_flags(self):
        return ("--database", self.url)

    def test_two_servers_on_one_database_see_the_same_boards_and_a_killed_one_loses_no_run(self):
        first, second = self.server(), self.server()
        self.assertAccepted(first.send_run(run(1, played=3, player="player-000a")), 3, 1)
        self.assertEqual(second.board(BOARD)[1], first.board(BOARD)[1])
        # Whenever the first dies while it handles a run, the client's retry through the second completes it.
        try:
            first.send_run(run(2, player="player-000b"))
        finally:
            first.kill()
        self.assertAccepted(second.send_run(run(2, player="player-000b")), 5, 1)
        self.assertEqual([r["run"] for r in second.board(BOARD)[1]["top"]], ["run-00000002", "run-00000001"])


if __name__ == "__main__":
    unittest.main()
