"""End-to-end: headless frames build their picture but rasterise it only for
a shot; --draw-every-frame rasterises every frame. Costs are the game
process's processor time, which other load on the machine hardly moves."""
import os
import unittest

from drive import Game


def cpu_seconds(pid):
    """User and system time of the whole process so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cost(game, *commands):
    before = cpu_seconds(game.proc.pid)
    for command in commands:
        game.ok(command)
    return cpu_seconds(game.proc.pid) - before


@unittest.skipUnless(os.path.exists("/proc/self/stat"), "needs /proc for processor times")
class HeadlessFramesTest(unittest.TestCase):
    def test_frames_cost_less_than_shots_and_every_frame_draws_when_asked(self):
        with Game() as lazy, Game("--draw-every-frame") as eager:
            for game in (lazy, eager):
                game.ok("step 60")
            shots = [os.path.join(lazy.dir, "shot%d.png" % i) for i in range(5)]
            frames = cost(lazy, "step 600")
            shooting = cost(lazy, *["shot " + path for path in shots])
            self.assertLess(frames, shooting, "600 headless frames should cost less than 5 shots")
            drawn = cost(eager, "step 600")
            self.assertGreater(drawn, 3 * frames, "--draw-every-frame should rasterise each frame")
            self.assertGreater(drawn, 0.03)
            # A shot rasterises the frame it is asked for: the same picture either way.
            eager_shot = os.path.join(eager.dir, "eager.png")
            eager.ok("shot " + eager_shot)
            with open(shots[-1], "rb") as a, open(eager_shot, "rb") as b:
                self.assertEqual(a.read(), b.read())


if __name__ == "__main__":
    unittest.main()
