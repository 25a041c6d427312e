"""End-to-end: the game's side of the world boards. With a leaderboard-url
each finished game is sent with the recording of its run and ranked by the
server's own replay; runs that cannot be sent wait in the private folder and
go once the server is there, once. On the desktop and in the page (whose
server is on the page's own origin)."""
import os
import shutil
import tempfile
import time
import unittest

from drive import PACKAGE, PAGE, Game, desktop_only
from serverprocess import Server
from test_server import BOARD, play_tap_race, replayed_scores
from test_tap_game import save_file

RANK_TIMEOUT = 60  # seconds for a finished game to reach the board


def leaderboard(url):
    """The flags that point the game at the server at `url`: the page's bridge serves it on the page's origin."""
    return ("--leaderboard", url) if PAGE else ("--leaderboard-url", url)


class WorldBoardsTest(unittest.TestCase):
    def server(self):
        server = Server()
        self.addCleanup(server.close)
        return server

    def until_ranked(self, server):
        deadline = time.monotonic() + RANK_TIMEOUT
        while time.monotonic() < deadline:
            rows = server.board(BOARD)[1]["top"]
            if rows:
                return rows
            time.sleep(0.05)
        raise AssertionError("no run reached the server:\n" + server.log())

    def assertReplaysTo(self, server, run, score):
        status, recording = server.request("GET", "/v1/runs/%s/recording" % run)
        self.assertEqual(status, 200)
        self.assertEqual(replayed_scores(recording), [(BOARD, str(score))])

    def test_a_finished_game_is_sent_verified_and_ranked(self):
        server = self.server()
        game = Game(*leaderboard(server.url), files={"save.dat": save_file()})
        try:
            play_tap_race(game, 3)
            rows = self.until_ranked(server)
        finally:
            game.close()
        self.assertEqual([(r["rank"], r["score"]) for r in rows], [(1, 3)])
        self.assertRegex(rows[0]["name"], r"^Frog \d{4}$")
        self.assertReplaysTo(server, rows[0]["run"], 3)

    def test_a_run_that_could_not_be_sent_goes_on_a_later_try(self):
        # The server's address, with nobody there when the game ends.
        away = Server()
        away.close()
        game = Game(*leaderboard(away.url), files={"save.dat": save_file()})
        try:
            play_tap_race(game, 2, then_quit=False)
            server = Server(port=away.port)
            self.addCleanup(server.close)
            rows = self.until_ranked(server)
        finally:
            game.close()
        self.assertEqual([r["score"] for r in rows], [2])

    @desktop_only("a page's storage lasts as long as its browser")
    def test_a_game_played_offline_is_sent_once_when_the_server_is_there(self):
        server = self.server()
        storage = tempfile.mkdtemp(prefix="pondaria-world-boards-")
        self.addCleanup(shutil.rmtree, storage, True)
        outbox = os.path.join(storage, PACKAGE, "leaderboard", "outbox")
        # A port where nothing listens: a server's own, once it is gone.
        away = Server()
        away.close()
        game = Game("--leaderboard-url", away.url, "--player-name", "Ana Frog", storage=storage,
                    files={"save.dat": save_file()})
        try:
            play_tap_race(game, 5)
        finally:
            game.close()
        self.assertEqual(len(os.listdir(outbox)), 1)
        game = Game("--leaderboard-url", server.url, storage=storage)
        try:
            game.ok("step 1")
            rows = self.until_ranked(server)
            game.ok("quit")
            game.wait_exit()
            self.assertEqual(game.log().count("leaderboard: 200 "), 1)
        finally:
            game.close()
        self.assertEqual([(r["score"], r["name"]) for r in rows], [(5, "Ana Frog")])
        self.assertEqual(os.listdir(outbox), [])
        self.assertReplaysTo(server, rows[0]["run"], 5)


if __name__ == "__main__":
    unittest.main()
