"""End-to-end: the game's side of the world boards. With a leaderboard-url
each finished game is sent with the recording of its run and ranked by the
server's own replay; runs that cannot be sent wait in the private folder and
go once the server is there, once; RANK shows the boards as the server ranks
them. On the desktop and in the page (whose server is on the page's own origin)."""
import json
import os
import re
import shutil
import socket
import tempfile
import time
import unittest

from drive import PACKAGE, PAGE, Game, desktop_only
from scenes import RANK, tap, to_main_menu
from serverprocess import Server
from test_server import BOARD, play_tap_race, replayed_scores
from test_tap_game import save_file

RANK_TIMEOUT = 60  # seconds for a finished game to reach the board
BOX_TIMEOUT = 60  # seconds for RANK's box to show the boards read


def boxes_after_rank(game):
    """Taps RANK on the main menu and runs frames until the box that says the
    boards are on their way gives its place to others: (title, text) of each."""
    to_main_menu(game)
    tap(game, RANK)
    fetching = 'message box "World boards": "Fetching the world boards\u2026"'
    log = game.log()
    assert fetching in log, log
    deadline = time.monotonic() + BOX_TIMEOUT
    while time.monotonic() < deadline:
        game.ok("step 1")
        after = game.log().split(fetching, 1)[1]
        boxes = re.findall(r'^pondaria: message box (".*?"): (".*")$', after, re.M)
        if boxes:
            return [(json.loads(title), json.loads(text)) for title, text in boxes]
        time.sleep(0.02)
    raise AssertionError("RANK's box showed no boards:\n" + game.log())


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

    @desktop_only("the page's RANK is its own card (tests/web/test_world_rank.mjs)")
    def test_rank_shows_the_world_boards_with_the_verified_run_and_the_players_name(self):
        server = self.server()
        storage = tempfile.mkdtemp(prefix="pondaria-world-rank-")
        self.addCleanup(shutil.rmtree, storage, True)
        with Game("--leaderboard-url", server.url, "--player-name", "Ana Frog", storage=storage,
                  files={"save.dat": save_file()}) as game:
            play_tap_race(game, 3, then_quit=False)
            self.until_ranked(server)
        with Game("--leaderboard-url", server.url, storage=storage) as game:
            boxes = boxes_after_rank(game)
        self.assertEqual(boxes, [("Tap game", "1. Ana Frog: 3 (you)"),
                                 ("Sorting game, race", "Nobody is on this board yet."),
                                 ("Sorting game, arcade", "Nobody is on this board yet.")])

    @desktop_only("the page's RANK is its own card (tests/web/test_world_rank.mjs)")
    def test_rank_without_the_server_says_so_and_shows_the_local_board(self):
        away = Server()
        away.close()
        with Game("--leaderboard-url", away.url) as game:
            boxes = boxes_after_rank(game)
        self.assertEqual(len(boxes), 1, boxes)
        title, text = boxes[0]
        self.assertEqual(title, "World boards")
        self.assertRegex(text, r"^The world boards cannot be read now \(.+\)\.\n\nYour own best scores here:\n"
                               r"No scores yet\.$")

    @desktop_only("the page's RANK is its own card (tests/web/test_world_rank.mjs)")
    def test_frames_run_on_while_rank_waits_for_the_server(self):
        # It takes connections and never answers them.
        holder = socket.create_server(("127.0.0.1", 0))
        self.addCleanup(holder.close)
        with Game("--leaderboard-url", "http://127.0.0.1:%d" % holder.getsockname()[1]) as game:
            to_main_menu(game)
            tap(game, RANK)
            start = game.ok("step 1")["time"]
            self.assertAlmostEqual(game.ok("step 120")["time"] - start, 2)
            self.assertEqual(game.log().count("message box"), 1, "the box still says the boards are on their way")
            holder.close()


if __name__ == "__main__":
    unittest.main()
