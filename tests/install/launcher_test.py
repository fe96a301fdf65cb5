#!/usr/bin/env python3
"""The launcher's seeding of the user's working directory.

Usage: launcher_test.py <launcher> <shipped data folder>

The launcher is started twice per case with a stand-in program that records its directory and arguments,
on a copy of the shipped data, so no window opens.
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

LAUNCHER = SHIPPED = ""

STAND_IN = """#!/bin/sh
{ pwd; for argument in "$@"; do printf '%s\\n' "$argument"; done; } > "$TOBRIN_TEST_RECORD"
exit 7
"""

LINK = object()  # expected: a symbolic link the user made, left as it is


def tree(root):
    """Every file below root, as relative path -> bytes."""
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            files[os.path.relpath(path, root)] = None if os.path.islink(path) else open(path, "rb").read()
    return files


def write(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(content)


class LauncherSeeding(unittest.TestCase):
    def fresh(self):
        self.root = tempfile.mkdtemp(prefix="tobrin-launch-")
        self.addCleanup(self.remove, self.root)
        self.shipped = os.path.join(self.root, "shipped")
        shutil.copytree(SHIPPED, self.shipped)
        self.home = os.path.join(self.root, "home")
        os.mkdir(self.home)
        self.record = os.path.join(self.root, "record")
        self.program = os.path.join(self.root, "program")
        write(self.program, STAND_IN.encode())
        os.chmod(self.program, 0o755)

    @staticmethod
    def remove(root):
        for folder, _, _ in os.walk(root):
            os.chmod(folder, 0o755)
        shutil.rmtree(root)

    def start(self, xdg_data_home=None, shipped=None, home=LINK):
        """Runs the launcher; home is the test's home folder unless given, None leaves HOME unset."""
        env = {"PATH": os.environ["PATH"], "TOBRIN_PROGRAM": self.program,
               "TOBRIN_SHIPPED_DATA": shipped or self.shipped, "TOBRIN_TEST_RECORD": self.record}
        home = self.home if home is LINK else home
        if home is not None:
            env["HOME"] = home
        if xdg_data_home is not None:
            env["XDG_DATA_HOME"] = xdg_data_home
        if os.path.exists(self.record):
            os.remove(self.record)
        return subprocess.run([LAUNCHER, "first argument", "二"], env=env, cwd=self.root,
                              capture_output=True, text=True)

    def assert_started_in(self, result, workdir):
        self.assertEqual(result.returncode, 7, result.stderr)
        with open(self.record, encoding="utf-8") as record:
            self.assertEqual(record.read().splitlines(), [os.path.realpath(workdir), "first argument", "二"])

    def test_seeding(self):
        # name, what is there before the first start, what happens between the first and the second start.
        # Each step edits the folders and returns the user's files that must survive both starts.
        def nothing(shipped, work):
            return {}

        def empty_folder(shipped, work):
            os.makedirs(work)
            return {}

        def edited_files(shipped, work):
            edits = {"sz.qor": b"2\r\n",
                     os.path.join("dh", "za", "新闻.txt"): b"\xd0\xc2\xc0\xcb\r\nhttp://x.example/\r\n"}
            for path, content in edits.items():
                write(os.path.join(work, path), content)
            return edits

        def extra_files(shipped, work):
            extras = {os.path.join("dh", "za", "我的网站.txt"): b"mine\r\n", "notes.txt": b"keep me",
                      os.path.join("mine", "a.txt"): b"x"}
            for path, content in extras.items():
                write(os.path.join(work, path), content)
            return extras

        def read_only_shipped(shipped, work):
            for folder, _, names in os.walk(shipped):
                for name in names:
                    os.chmod(os.path.join(folder, name), 0o444)
            for folder, _, _ in sorted(os.walk(shipped), reverse=True):
                os.chmod(folder, 0o555)
            return {}

        def dangling_link(shipped, work):
            os.makedirs(work)
            os.symlink(os.path.join(self.root, "nowhere"), os.path.join(work, "qor.qor"))
            return {"qor.qor": LINK}

        def file_in_place_of_folder(shipped, work):
            write(os.path.join(work, "dh"), b"not a folder")
            return {"dh": b"not a folder"}

        def edit_after_start(shipped, work):
            edits = {"qor.qor": b"\xd0\xc2\xce\xc5\r\n", os.path.join("ty", "a.txt"): b"one\r\n"}
            for path, content in edits.items():
                write(os.path.join(work, path), content)
            return edits

        def new_release(shipped, work):
            # A new catalogue folder appears and a shipped file the user already has changes.
            write(os.path.join(shipped, "xyz", "a.txt"), b"new engine\r\n")
            shipped_sz = os.path.join(shipped, "sz.qor")
            before = open(os.path.join(work, "sz.qor"), "rb").read()
            write(shipped_sz, b"1\r\n" if before != b"1\r\n" else b"0\r\n")
            return {"sz.qor": before}

        cases = [
            ("no folder yet", nothing, nothing),
            ("empty folder", empty_folder, nothing),
            ("edited files are kept", edited_files, nothing),
            ("the user's extra files are kept", extra_files, nothing),
            ("read-only shipped data gives writable copies", read_only_shipped, nothing),
            ("a dangling link is not written through", dangling_link, nothing),
            ("a file where a folder is shipped", file_in_place_of_folder, nothing),
            ("a second start keeps edits", nothing, edit_after_start),
            ("a new release only adds new files", nothing, new_release),
        ]
        for name, before_first, before_second in cases:
            with self.subTest(name):
                self.fresh()
                work = os.path.join(self.home, ".local", "share", "tobrin")
                user = before_first(self.shipped, work)
                self.assert_started_in(self.start(), work)
                user.update(before_second(self.shipped, work))
                self.assert_started_in(self.start(), work)

                shipped = tree(self.shipped)
                found = tree(work)
                for path, content in user.items():
                    if content is LINK:
                        self.assertTrue(os.path.islink(os.path.join(work, path)), path)
                        self.assertFalse(os.path.exists(os.path.join(self.root, "nowhere")))
                    else:
                        self.assertEqual(found.get(path), content, path)
                shadowed = lambda path: any(path == mine or path.startswith(mine + os.sep) for mine in user)
                for path, content in shipped.items():
                    if shadowed(path):
                        continue
                    self.assertEqual(found.get(path), content, path)
                    mode = os.stat(os.path.join(work, path)).st_mode
                    self.assertTrue(mode & stat.S_IWUSR, path)
                expected = set(user) | {path for path in shipped if not shadowed(path)}
                self.assertEqual(set(found), expected)

    def test_working_folder(self):
        # name, XDG_DATA_HOME, the working folder; {root} is the test's own folder
        default = os.path.join("{root}", "home", ".local", "share", "tobrin")
        cases = [
            ("XDG_DATA_HOME unset", None, default),
            ("XDG_DATA_HOME set", os.path.join("{root}", "data home"),
             os.path.join("{root}", "data home", "tobrin")),
            ("relative XDG_DATA_HOME is ignored", "relative", default),
        ]
        for name, xdg_data_home, work in cases:
            with self.subTest(name):
                self.fresh()
                work = work.format(root=self.root)
                xdg_data_home = xdg_data_home and xdg_data_home.format(root=self.root)
                self.assert_started_in(self.start(xdg_data_home), work)
                self.assertEqual(tree(work), tree(self.shipped))

    def test_refuses_to_start(self):
        # name, the shipped data folder below the test's own folder and whether it exists, XDG_DATA_HOME below
        # the test's own folder, a word of the message
        cases = [
            ("shipped data missing", "missing", False, None, "missing"),
            ("shipped data is the working folder", os.path.join("share", "tobrin"), True, "share", "prefix"),
        ]
        for name, shipped, exists, xdg_data_home, word in cases:
            with self.subTest(name):
                self.fresh()
                shipped = os.path.join(self.root, shipped)
                if exists:
                    shutil.copytree(self.shipped, shipped)
                before = tree(shipped)
                xdg_data_home = xdg_data_home and os.path.join(self.root, xdg_data_home)
                result = self.start(xdg_data_home, shipped=shipped)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(word, result.stderr)
                self.assertFalse(os.path.exists(self.record))
                self.assertEqual(tree(shipped), before)

    def test_refuses_to_start_without_home(self):
        # name, XDG_DATA_HOME below the test's own folder, HOME (None: unset)
        cases = [
            ("HOME unset", None, None),
            ("HOME unset, XDG_DATA_HOME set", "data home", None),
            ("HOME empty, XDG_DATA_HOME set", "data home", ""),
        ]
        for name, xdg_data_home, home in cases:
            with self.subTest(name):
                self.fresh()
                before = tree(self.root)
                xdg_data_home = xdg_data_home and os.path.join(self.root, xdg_data_home)
                result = self.start(xdg_data_home, home=home)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("HOME is not set", result.stderr)
                self.assertFalse(os.path.exists(self.record))
                self.assertEqual(tree(self.root), before)
                self.assertEqual(sorted(os.listdir(self.root)), ["home", "program", "shipped"])

    def test_stale_seeds_are_removed(self):
        self.fresh()
        work = os.path.join(self.home, ".local", "share", "tobrin")
        ended = subprocess.Popen(["true"])
        ended.wait()
        gone, running = str(ended.pid), str(os.getpid())
        stale = [".tobrin-seed." + gone, os.path.join("dh", "za", ".tobrin-seed." + gone)]
        kept = [".tobrin-seed." + running, ".tobrin-seed.x" + gone, ".tobrin-seed." + gone + ".txt",
                os.path.join("dh", "tobrin-seed." + gone)]
        for path in stale + kept:
            write(os.path.join(work, path), b"part")
        os.symlink(os.path.join(self.root, "nowhere"), os.path.join(work, "dh", ".tobrin-seed.1" + gone))

        self.assert_started_in(self.start(), work)
        for path in stale:
            self.assertFalse(os.path.exists(os.path.join(work, path)), path)
        for path in kept:
            self.assertEqual(open(os.path.join(work, path), "rb").read(), b"part", path)
        self.assertTrue(os.path.islink(os.path.join(work, "dh", ".tobrin-seed.1" + gone)))


if __name__ == "__main__":
    LAUNCHER, SHIPPED = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
