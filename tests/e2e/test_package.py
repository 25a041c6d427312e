"""The Debian package: built by cpack, unpacked into a scratch root, and the
program installed there plays from its own Resources/ without being told."""
import os
import shutil
import subprocess
import tempfile
import unittest

import drive
import gameprocess
from scenes import find, scene_type

CPACK_CONFIG = os.environ.get("CPACK_CONFIG", "build/CPackConfig.cmake")


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="pondaria-deb-")
        subprocess.run(["cpack", "-G", "DEB", "--config", CPACK_CONFIG, "-B", cls.work],
                       check=True, stdout=subprocess.DEVNULL, timeout=240)
        debs = [f for f in os.listdir(cls.work) if f.endswith(".deb")]
        assert len(debs) == 1, debs
        cls.deb = os.path.join(cls.work, debs[0])
        cls.root = os.path.join(cls.work, "root")
        subprocess.run(["dpkg", "-x", cls.deb, cls.root], check=True, timeout=60)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_depends_on_the_libraries_it_links(self):
        depends = subprocess.run(["dpkg-deb", "-f", self.deb, "Depends"], check=True,
                                 capture_output=True, text=True, timeout=60).stdout
        for lib in ["libsdl2-2.0-0", "libsdl2-image", "libsdl2-ttf", "libsdl2-mixer", "libcurl4", "libzip"]:
            self.assertIn(lib, depends)

    def test_lays_out_program_resources_menu_entry_and_icon(self):
        for path in ["usr/bin/pondaria", "usr/share/pondaria/Resources/font.ttf",
                     "usr/share/pondaria/Resources/res.txt.cpt", "usr/share/applications/pondaria.desktop",
                     "usr/share/icons/hicolor/256x256/apps/pondaria.png"]:
            self.assertTrue(os.path.isfile(os.path.join(self.root, path)), path)
        with open(os.path.join(self.root, "usr/share/applications/pondaria.desktop")) as f:
            entry = f.read()
        self.assertIn("Exec=pondaria\n", entry)
        self.assertIn("Icon=pondaria\n", entry)
        self.assertEqual(drive.png_size(os.path.join(self.root, "usr/share/icons/hicolor/256x256/apps/pondaria.png")),
                         (256, 256))

    def panel_texts(self):
        with drive.Game() as g:
            g.ok("step 1")
            return [n["text"] for n in find(find(g.ok("tree")["scene"], "CStartItem")[0], "TtfLabel")]

    def test_installed_program_plays_from_its_own_resources(self):
        program = os.path.join(self.root, "usr/bin/pondaria")
        self.assertEqual(gameprocess.run([program, "--help"], 60, stdout=subprocess.DEVNULL).returncode, 0)
        saved, drive.PONDARIA = drive.PONDARIA, program
        self.addCleanup(setattr, drive, "PONDARIA", saved)
        with drive.Game() as g:
            g.ok("step 1")
            self.assertEqual(scene_type(g), "CStartScene")
            g.ok("tap 510 810")  # Play Now
            g.ok("advance 4")
            scene = g.ok("tree")["scene"]
            self.assertEqual(scene["type"], "CMainScene", g.log())
            self.assertTrue(find(scene, "CMenuItemFrame"), "the main menu's buttons are drawn from the sheets")
            self.assertNotIn("cannot", g.log())
        # Those were the installed resources, not the build's: without the
        # installed package of the game's own name, the start panel loses it.
        self.assertEqual(self.panel_texts(), ["Pondaria", "Play Now"])
        os.remove(os.path.join(self.root, "usr/share/pondaria/Resources/me.pkg"))
        self.assertEqual(self.panel_texts(), ["Play Now"])

if __name__ == "__main__":
    unittest.main()
