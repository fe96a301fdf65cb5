#!/usr/bin/env python3
"""The Debian package as cpack builds it from the build folder: what it holds, and what Debian's checkers
say about it (lintian, appstreamcli, desktop-file-validate, groff and man), its control fields, its
documents, and the hardening of the program inside.

Usage: package_test.py <build folder> <source folder>
"""
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

BUILD = SOURCE = ""
APP_ID = "org.example.quelmar.tobrin"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
UTF8 = dict(os.environ, LC_ALL="C.UTF-8")


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, env=options.pop("env", UTF8), **options)


def tool(name, package):
    path = shutil.which(name)
    if path is None:
        raise AssertionError(f"{name} is missing: install the package {package} (scripts/install-deps does)")
    return path


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tobrin-package-")
        # Built into a folder of its own, so a package the developer built in the build folder stays.
        built = run([shutil.which("cpack") or "cpack", "-G", "DEB", "--config",
                     os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.work], cwd=BUILD)
        if built.returncode != 0:
            raise RuntimeError("cpack failed:\n" + built.stdout + built.stderr)
        debs = [name for name in os.listdir(cls.work) if name.endswith(".deb")]
        if len(debs) != 1:
            raise RuntimeError(f"cpack made {debs}, not one package")
        cls.deb = os.path.join(cls.work, debs[0])
        cls.root = os.path.join(cls.work, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)
        listing = run(["dpkg-deb", "-c", cls.deb], check=True).stdout
        # "drwxr-xr-x root/root 0 2026-12-16 09:25 ./usr/share/" -> "usr/share/"
        cls.listing = {line.split(None, 5)[5].removeprefix("./") for line in listing.splitlines()}
        cls.control = run(["dpkg-deb", "-f", cls.deb], check=True).stdout

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def field(self, name):
        match = re.search(rf"^{name}: (.*(?:\n .*)*)", self.control, re.MULTILINE)
        self.assertIsNotNone(match, f"no {name} field in\n{self.control}")
        return match.group(1)

    def test_lists_documents_metadata_desktop_entry_and_icons(self):
        expected = [
            "usr/bin/tobrin",
            "usr/libexec/tobrin/tobrin",
            "usr/share/doc/tobrin/copyright",
            "usr/share/doc/tobrin/changelog.gz",
            "usr/share/man/man1/tobrin.1.gz",
            f"usr/share/metainfo/{APP_ID}.metainfo.xml",
            f"usr/share/applications/{APP_ID}.desktop",
            "usr/share/icons/hicolor/scalable/apps/tobrin.svg",
            "usr/share/lintian/overrides/tobrin",
            "usr/share/tobrin/qor.qor",
            f"usr/share/dbus-1/services/{APP_ID}.SearchProvider.service",
            f"usr/share/gnome-shell/search-providers/{APP_ID}.search-provider.ini",
            f"usr/share/krunner/dbusplugins/{APP_ID}.desktop",
        ] + [f"usr/share/icons/hicolor/{n}x{n}/apps/tobrin.png" for n in (16, 24, 32, 48, 64, 128, 256)]
        for path in expected:
            self.assertIn(path, self.listing)
        with open(os.path.join(self.root, f"usr/share/dbus-1/services/{APP_ID}.SearchProvider.service"),
                  encoding="utf-8") as file:
            self.assertIn("\nExec=/usr/bin/tobrin --search-service\n", file.read())

    def test_lintian_reports_no_error_warning_or_information(self):
        # Each finding is fixed or overridden, with its reason, in packaging/tobrin.lintian-overrides. The
        # informational ones count too: immediate binding and the stripped compiler notes show there.
        result = run([tool("lintian", "lintian"), "--fail-on", "error,warning,info", "--display-info",
                      "--no-tag-display-limit", self.deb])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout, r"(?m)^[EWI]: ")

    def test_appstream_metadata_is_valid_and_matches_the_desktop_entry(self):
        appstreamcli = tool("appstreamcli", "appstream")
        metainfo = os.path.join(self.root, "usr", "share", "metainfo", APP_ID + ".metainfo.xml")
        # With the network: an address the metadata names must answer (url-not-reachable otherwise).
        result = run([appstreamcli, "validate", "--pedantic", metainfo])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # The installed tree as a whole: the metadata's launchable is the desktop entry that is there.
        result = run([appstreamcli, "validate-tree", "--no-net", self.root])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable[@type='desktop-id']"), APP_ID + ".desktop")
        self.assertEqual(component.findtext("project_license"), "MIT")
        for text in ("summary", "description/p"):
            languages = {element.get(XML_LANG) for element in component.findall(text)}
            self.assertEqual(languages, {None, "zh-CN"}, text)
        releases = [release.get("version") for release in component.findall("releases/release")]
        self.assertEqual(releases[0], self.field("Version"))

    def test_desktop_entry_is_valid(self):
        entry = os.path.join(self.root, "usr", "share", "applications", APP_ID + ".desktop")
        result = run([tool("desktop-file-validate", "desktop-file-utils"), entry])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_manual_page_renders_without_warnings(self):
        page = os.path.join(self.root, "usr", "share", "man", "man1", "tobrin.1.gz")
        with gzip.open(page, "rb") as file:
            source = file.read()
        result = subprocess.run([tool("groff", "groff"), "-ww", "-man", "-Tutf8", "-z"], input=source,
                                capture_output=True, env=UTF8)
        self.assertEqual((result.returncode, result.stderr.decode()), (0, ""))

        result = run([tool("man", "man-db"), "--warnings", "-l", page], env=dict(UTF8, MANWIDTH="80"))
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        for text in ("TOBRIN_SHIPPED_DATA", "TOBRIN_PROGRAM", "XDG_DATA_HOME", "EXIT STATUS", "xvfb-run -a tobrin",
                     "~/.local/share/tobrin", "~/.cache/tobrin", "Quelmar导航", "启动设置"):
            self.assertIn(text, result.stdout)

    def test_no_address_leads_to_a_name_reserved_for_examples(self):
        # RFC 2606 and 6761: such names never lead to anyone's site or mailbox.
        reserved = re.compile(r"(?:^|\.)(?:example(?:\.(?:org|com|net))?|invalid|test|localhost)$")
        addresses = {"Homepage": re.findall(r"^Homepage: (.*)$", self.control, re.MULTILINE)}
        with open(os.path.join(self.root, "usr", "share", "doc", "tobrin", "copyright"), encoding="utf-8") as file:
            copyright = file.read()
        addresses["copyright Source"] = re.findall(r"^Source: (.*)$", copyright, re.MULTILINE)
        metainfo = os.path.join(self.root, "usr", "share", "metainfo", APP_ID + ".metainfo.xml")
        addresses["metainfo url"] = [url.text for url in ElementTree.parse(metainfo).getroot().iter("url")]
        for where, found in addresses.items():
            for address in found:
                host = re.sub(r"^[a-z]+://([^/:]*).*$", r"\1", address.strip())
                self.assertNotRegex(host, reserved, f"{where}: {address}")

    def test_manual_page_names_every_file_of_the_readme_and_the_encodings(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as file:
            readme = file.read()
        # The first cells of the table of what the data folder holds.
        table = readme[readme.index("| File "):]
        table = table[:table.index("\n\n")]
        names = [name for row in table.splitlines()[2:] for name in re.findall(r"`([^`]+)`", row.split("|")[1])]
        self.assertIn("<category>/d.txt", names)
        page = os.path.join(self.root, "usr", "share", "man", "man1", "tobrin.1.gz")
        result = run([tool("man", "man-db"), "-l", page], env=dict(UTF8, MANWIDTH="200"))
        self.assertEqual(result.returncode, 0, result.stderr)
        files = result.stdout[result.stdout.index("\nFILES\n"):result.stdout.index("\nEXIT STATUS\n")]
        files = re.sub(r"\u2010\n\s*", "", files)  # words the page broke at a hyphen
        for name in names:
            # The page sets the variable parts of a name in italics: <category>/a.txt reads category/a.txt.
            shown = name.replace("<", "").replace(">", "").rstrip("/")
            self.assertRegex(files, rf"(?<![\w.~]){re.escape(shown)}(?![\w])", name)
        self.assertIn("GB18030", files)

    def test_copyright_is_machine_readable_and_carries_the_licence(self):
        with open(os.path.join(self.root, "usr", "share", "doc", "tobrin", "copyright"), encoding="utf-8") as file:
            paragraphs = [dict(re.findall(r"^(\S+?): ?(.*(?:\n .*)*)", text, re.MULTILINE))
                          for text in file.read().split("\n\n")]
        self.assertEqual(paragraphs[0]["Format"],
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        files = next(p for p in paragraphs if p.get("Files") == "*")
        self.assertEqual(files["Copyright"], "2026 the Tobrin authors")
        self.assertEqual(files["License"], "Expat")

        # The stand-alone licence paragraph is LICENSE's permission text, line for line.
        licence = next(p for p in paragraphs if "Files" not in p and p.get("License", "").startswith("Expat\n"))
        text = [line[1:] if line != " ." else "" for line in licence["License"].split("\n")[1:]]
        with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as file:
            original = file.read().splitlines()
        self.assertIn("Copyright (c) 2026 the Tobrin authors", original)
        self.assertEqual(text, original[original.index("Permission is hereby granted, free of charge, to any "
                                                        "person obtaining a copy"):])

    def test_changelog_names_this_release(self):
        path = os.path.join(self.root, "usr", "share", "doc", "tobrin", "changelog.gz")
        with open(path, "rb") as file:
            header = file.read(10)
        # gzip -n: no file name (flag bit 3) and no time stamp, so the package is the same on every build.
        self.assertEqual((header[3] & 0x08, header[4:8]), (0, b"\0\0\0\0"))
        plain = os.path.join(self.work, "changelog")
        with gzip.open(path, "rb") as source, open(plain, "wb") as target:
            target.write(source.read())
        result = run(["dpkg-parsechangelog", "-l", plain, "-S", "Version"])
        self.assertEqual((result.returncode, result.stdout.strip()), (0, self.field("Version")))

    def test_depends_names_each_package_once_with_what_the_program_needs(self):
        names = [re.sub(r"\s*\(.*\)", "", alternative).strip()
                 for relation in self.field("Depends").split(",") for alternative in relation.split("|")]
        self.assertEqual(sorted(names), sorted(set(names)))
        for needed in ("libqt6webenginecore6-bin", "qt6-qpa-plugins", "qt6-translations-l10n",
                       "fonts-wqy-zenhei", "fonts-noto-cjk", "libqt6webenginewidgets6"):
            self.assertIn(needed, names)

    def test_description_lines_fit_80_columns(self):
        lines = ("Description: " + self.field("Description")).split("\n")
        self.assertGreater(len(lines), 1)
        for line in lines:
            self.assertLessEqual(len(line), 80, line)

    def test_program_is_built_with_debian_hardening(self):
        readelf = tool("readelf", "binutils")
        program = os.path.join(self.root, "usr", "libexec", "tobrin", "tobrin")
        header = run([readelf, "-hW", program], check=True).stdout
        segments = run([readelf, "-lW", program], check=True).stdout
        dynamic = run([readelf, "-dW", program], check=True).stdout
        symbols = run([readelf, "--dyn-syms", "-W", program], check=True).stdout
        self.assertRegex(header, r"Type:\s+DYN", "position-independent executable")
        self.assertIn("GNU_RELRO", segments)
        self.assertRegex(dynamic, r"\((?:FLAGS|FLAGS_1)\)\s+Flags:.*\bNOW\b", "-z now")
        self.assertRegex(symbols, r"\b__stack_chk_fail\b", "stack protector")

        # Fortified calls show in the program only where the compiler knows a buffer's size, which none of
        # ours does; so the compile commands show that every source of the program is built fortified.
        with open(os.path.join(BUILD, "compile_commands.json"), encoding="utf-8") as file:
            commands = [entry for entry in json.load(file)
                        if os.path.realpath(entry["file"]).startswith(os.path.join(os.path.realpath(SOURCE), "src", ""))]
        self.assertTrue(commands)
        for entry in commands:
            flags = entry["command"].split()
            for flag in ("-D_FORTIFY_SOURCE=2", "-fstack-protector-strong", "-Werror=format-security"):
                self.assertIn(flag, flags, entry["file"])


if __name__ == "__main__":
    BUILD, SOURCE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
