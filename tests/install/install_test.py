#!/usr/bin/env python3
"""An install into a temporary prefix: every file in place and nothing else, the desktop entry valid, and
the installed launcher starting the installed program on the installed data, also after the prefix moved.

Usage: install_test.py <build folder> <source folder>
"""
import configparser
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = SOURCE = ""
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
APP_ID = "org.example.quelmar.tobrin"
DESKTOP = APP_ID + ".desktop"
SEARCH_SERVICE = APP_ID + ".SearchProvider"


def tree(root):
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as file:
                files[os.path.relpath(path, root)] = file.read()
    return files


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="tobrin-install-")
        cls.prefix = os.path.join(cls.root, "prefix")
        result = subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError("cmake --install failed:\n" + result.stdout + result.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root)

    def test_every_file_in_place_and_nothing_else(self):
        expected = {
            "bin/tobrin": None,
            "libexec/tobrin/tobrin": None,
            "share/applications/" + DESKTOP: tree(os.path.join(SOURCE, "packaging"))[DESKTOP],
            "share/icons/hicolor/scalable/apps/tobrin.svg":
                tree(os.path.join(SOURCE, "resources", "icons"))["tobrin.svg"],
        }
        packaging = tree(os.path.join(SOURCE, "packaging"))
        expected.update({
            f"share/metainfo/{APP_ID}.metainfo.xml": packaging[f"{APP_ID}.metainfo.xml"],
            "share/doc/tobrin/copyright": packaging["copyright"],
            "share/doc/tobrin/changelog.gz": None,
            "share/man/man1/tobrin.1.gz": None,
            "share/lintian/overrides/tobrin": packaging["tobrin.lintian-overrides"],
            f"share/gnome-shell/search-providers/{APP_ID}.search-provider.ini":
                packaging[f"{APP_ID}.search-provider.ini"],
            f"share/krunner/dbusplugins/{APP_ID}.desktop": packaging[f"{APP_ID}.krunner.desktop"],
            # The bus starts the desktop search through the launcher of this prefix.
            f"share/dbus-1/services/{SEARCH_SERVICE}.service":
                f"[D-BUS Service]\nName={SEARCH_SERVICE}\nExec={self.prefix}/bin/tobrin --search-service\n"
                .encode(),
        })
        icons = tree(os.path.join(SOURCE, "resources", "icons", "hicolor"))
        for size in ICON_SIZES:
            icon = f"{size}x{size}/apps/tobrin.png"
            expected["share/icons/hicolor/" + icon] = icons[icon]
        for path, content in tree(os.path.join(SOURCE, "data")).items():
            expected[os.path.join("share", "tobrin", path)] = content

        installed = tree(self.prefix)
        self.assertEqual(sorted(installed), sorted(expected))
        for path, content in expected.items():
            if content is not None:
                self.assertEqual(installed[path], content, path)
        for program in ("bin/tobrin", "libexec/tobrin/tobrin"):
            self.assertTrue(os.access(os.path.join(self.prefix, program), os.X_OK), program)
        self.assertTrue(installed["libexec/tobrin/tobrin"].startswith(b"\x7fELF"))
        self.assertTrue(installed["bin/tobrin"].startswith(b"#!/bin/bash"))

    def test_changelog_and_manual_page_are_the_sources_compressed(self):
        with gzip.open(os.path.join(self.prefix, "share", "doc", "tobrin", "changelog.gz"), "rb") as file:
            changelog = file.read()
        self.assertEqual(changelog, tree(os.path.join(SOURCE, "packaging"))["changelog"])

        # The page is installed in ASCII, its Chinese as groff escapes: it reads as the source does.
        with gzip.open(os.path.join(self.prefix, "share", "man", "man1", "tobrin.1.gz"), "rb") as file:
            page = file.read().decode("ascii")
        self.assertIn("\\[u5BFC]\\[u822A]", page)  # 导航
        unescaped = re.sub(r"\\\[u([0-9A-F]{4,5})\]", lambda match: chr(int(match.group(1), 16)), page)
        with open(os.path.join(SOURCE, "packaging", "tobrin.1"), encoding="utf-8") as file:
            source = file.read()
        self.assertEqual("".join(line for line in unescaped.splitlines(True) if not line.startswith(".lf ")),
                         source)

    def test_desktop_entry_is_valid_and_starts_the_launcher(self):
        entry = os.path.join(self.prefix, "share", "applications", DESKTOP)
        validator = shutil.which("desktop-file-validate")
        self.assertIsNotNone(validator, "desktop-file-validate is missing (package desktop-file-utils)")
        result = subprocess.run([validator, entry], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout + result.stderr, "")

        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(entry, encoding="utf-8")
        section = parser["Desktop Entry"]
        self.assertEqual(section["Exec"].split()[0], "tobrin")
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, "bin", section["Exec"].split()[0])))
        self.assertEqual(section["Icon"], "tobrin")
        self.assertIn("Name[zh_CN]", section)
        # The launcher icon's menu: each action starts the launcher with an option the program takes.
        actions = {parser[f"Desktop Action {name}"]["Name[zh_CN]"]: parser[f"Desktop Action {name}"]["Exec"]
                   for name in section["Actions"].rstrip(";").split(";")}
        self.assertEqual(actions, {"新搜索": "tobrin --new-search", "Quelmar导航": "tobrin --navigator"})

    def test_desktop_search_files_name_the_service_and_its_object(self):
        runner = os.path.join(self.prefix, "share", "krunner", "dbusplugins", DESKTOP)
        result = subprocess.run([shutil.which("desktop-file-validate"), runner], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        files = {}
        for path in (runner, os.path.join(self.prefix, "share", "gnome-shell", "search-providers",
                                          APP_ID + ".search-provider.ini")):
            parser = configparser.ConfigParser(interpolation=None)
            parser.optionxform = str
            parser.read(path, encoding="utf-8")
            files[os.path.basename(path)] = parser
        shell = files[APP_ID + ".search-provider.ini"]["Shell Search Provider"]
        krunner = files[DESKTOP]["Desktop Entry"]
        self.assertEqual((shell["BusName"], shell["Version"], shell["DesktopId"]), (SEARCH_SERVICE, "2", DESKTOP))
        self.assertEqual(krunner["X-Plasma-DBusRunner-Service"], SEARCH_SERVICE)
        self.assertEqual(krunner["X-Plasma-DBusRunner-Path"], shell["ObjectPath"])

    def test_installed_launcher_after_the_prefix_moved(self):
        # Through a link in another folder, from a moved prefix with a space in its name: the launcher still
        # finds the data and the program beside its real self. Without a display the program refuses to open
        # a window, which shows it was the installed program that ran, after the folder was seeded.
        moved = os.path.join(self.root, "moved prefix")
        shutil.copytree(self.prefix, moved, symlinks=True)
        links = os.path.join(self.root, "links")
        os.makedirs(links)
        os.symlink(os.path.join(moved, "bin", "tobrin"), os.path.join(links, "tobrin"))
        home = os.path.join(self.root, "home")
        os.makedirs(home)
        env = {"PATH": links + os.pathsep + os.environ["PATH"], "HOME": home}
        if "ASAN_OPTIONS" in os.environ:
            env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"]
        result = subprocess.run(["tobrin"], env=env, cwd=self.root, capture_output=True, text=True)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("tobrin: no display found", result.stderr)
        work = os.path.join(home, ".local", "share", "tobrin")
        self.assertEqual(tree(work), tree(os.path.join(SOURCE, "data")))


if __name__ == "__main__":
    BUILD, SOURCE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
