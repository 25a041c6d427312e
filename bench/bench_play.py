#!/usr/bin/env python3
"""The games as a test suite meets them, headless over the drive protocol.

Simulation: four 30-second stretches of game time, one in each game and mode,
each timed by the clock beside the game time it covers: x_realtime is game
time over wall time (target >= 200). Latency: how many frames after a tap the
drawn frame first shows its effect (the tapped frog's picture, the pressed
basket or button, the sorting column moved on): frames_late (target 0).
Prints Google Benchmark-style lines.

    bench/bench_play.py [--build DIR]
"""
import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))


def frames_until(game, shown, limit=10):
    """Frames run after the input before `shown()` holds in the frame drawn then (0: the very next frame)."""
    for late in range(limit):
        game.ok("step 1")
        if shown():
            return late
    return limit


def tap_game(arcade):
    from drive import Game
    from scenes import tap
    from test_tap_game import frogs, tiles, to_tap_game
    game = Game()
    to_tap_game(game, arcade)
    x, y = frogs(game.ok("tree")["scene"])[0]
    tap(game, (x, y))
    tapped = lambda: any(f.endswith("-.png") and abs(fx - x) < 1 for f, fx, _ in tiles(game.ok("tree")["scene"]))
    return game, [("tapped_frog", frames_until(game, tapped))]


def sorting_game(arcade):
    from drive import Game
    from test_sorting_game import ARCADE, BASKET_AT, RACE, Sorting, frame_of
    game = Game()
    s = Sorting(game, ARCADE if arcade else RACE)
    right = s.lowest()
    game.ok("down %d %d" % BASKET_AT[right])
    pressed = lambda: frame_of(s.basket(right)).endswith("2.png")
    late = [("pressed_basket", frames_until(game, pressed))]
    before = s.frogs()
    game.ok("up %d %d" % BASKET_AT[right])
    late.append(("column_moved", frames_until(game, lambda: s.frogs()[:len(before) - 1] == before[1:])))
    return game, late


def menu_button():
    from drive import Game
    from scenes import PLAY, find, to_main_menu
    game = Game()
    to_main_menu(game)
    game.ok("down %g %g" % PLAY)
    pressed = lambda: any(n.get("frame") == "Play2.png" for n in find(game.ok("tree")["scene"]))
    return game, [("pressed_button", frames_until(game, pressed))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    args = parser.parse_args()
    os.environ["PONDARIA"] = os.path.join(args.build, "host", "desktop", "pondaria")
    print(f"{'Benchmark':<40}{'Time':>12}")
    game_time = wall = 0.0
    for name, play in [("tap_race", lambda: tap_game(False)), ("tap_arcade", lambda: tap_game(True)),
                       ("sorting_race", lambda: sorting_game(False)), ("sorting_arcade", lambda: sorting_game(True))]:
        game, late = play()
        for what, frames in late:
            print(f"{'BM_Latency/' + name + '/' + what:<40}{frames:>9d} frames_late={frames}")
        start = game.ok("step 0")["time"]
        t0 = time.perf_counter()
        end = game.ok("advance 30")["time"]
        took = time.perf_counter() - t0
        game.close()
        game_time += end - start
        wall += took
        print(f"{'BM_Simulation/' + name:<40}{took * 1e3:9.2f} ms x_realtime={(end - start) / took:.0f}")
    game, late = menu_button()
    game.close()
    for what, frames in late:
        print(f"{'BM_Latency/main_menu/' + what:<40}{frames:>9d} frames_late={frames}")
    print(f"{'BM_Simulation/all':<40}{wall * 1e3:9.2f} ms x_realtime={game_time / wall:.0f}")


if __name__ == "__main__":
    main()
