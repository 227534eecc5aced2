#!/usr/bin/env python3
"""Inspects the deliverables of one Windows build, win32 or win64 (told by the
name of DIST): PE32 for i386 or PE32+ for x86-64, GUI subsystem, large address
aware, imports of system DLLs only, and the manifest and version resource they
must carry; shipped stripped, with the unstripped build of the same code kept
for their symbols; and the zip and the installer a user downloads for that
Windows.
    inspect_deliverables.py DIST UNSTRIPPED"""
import re
import struct
import subprocess
import sys
import unittest
import zipfile
from pathlib import Path

DIST = Path(sys.argv.pop(1) if len(sys.argv) > 1 else "dist/win32")
UNSTRIPPED = Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build/win32/unstripped")
BUILD = DIST.name
# What tells the two builds apart in their files.
TARGETS = {
    "win32": {"triplet": "i686-w64-mingw32", "format": "pei-i386", "magic": r"Magic\s+010b\s+\(PE32\)",
              "manifest_arch": "X86"},
    "win64": {"triplet": "x86_64-w64-mingw32", "format": "pei-x86-64", "magic": r"Magic\s+020b\s+\(PE32\+\)",
              "manifest_arch": "amd64"},
}
if BUILD not in TARGETS:
    raise SystemExit(f"{DIST}: not a folder of the win32 or win64 build")
TARGET = TARGETS[BUILD]
OBJDUMP = TARGET["triplet"] + "-objdump"
NM = TARGET["triplet"] + "-nm"
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "advapi32.dll", "msvcrt.dll", "shell32.dll", "ole32.dll",
               "oleaut32.dll", "gdi32.dll", "comctl32.dll", "comdlg32.dll", "shlwapi.dll"}


def run(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout


def resource(exe, kind):
    return run("wrestool", "-x", "--raw", f"--type={kind}", str(exe))


def resource_languages(exe, kind):
    listing = run("wrestool", "-l", f"--type={kind}", str(exe)).decode()
    return [int(language) for language in re.findall(r"--language=(\d+)", listing)]


def icon_group(exe, name):
    """(size, bit count) of each image of an icon group; 0 in the directory means 256."""
    raw = run("wrestool", "-x", "--raw", "--type=14", f"--name={name}", str(exe))
    _, kind, count = struct.unpack_from("<3H", raw)
    images = []
    for i in range(count):
        width, height, _, _, _, bits, _, _ = struct.unpack_from("<4B2HIH", raw, 6 + 14 * i)
        images.append((width or 256, bits))
        assert width == height
    return kind, images


def assert_gui_program(case, exe):
    """A GUI program of the build's processor, importing system DLLs alone."""
    headers = run(OBJDUMP, "-p", str(exe)).decode()
    case.assertIn("file format " + TARGET["format"], headers)
    case.assertRegex(headers, TARGET["magic"])
    case.assertRegex(headers, r"Subsystem\s+00000002\s+\(Windows GUI\)")
    imports = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
    case.assertTrue(imports)
    case.assertLessEqual(imports, SYSTEM_DLLS, "statically linked: no mingw runtime DLLs")
    return headers


def coff_symbol_count(exe):
    """Entries of the COFF symbol table, from the file header. (Its pointer stays
    set in a stripped program: the long section names' strings follow it.)"""
    data = exe.read_bytes()
    header = struct.unpack_from("<I", data, 0x3C)[0] + 4
    return struct.unpack_from("<I", data, header + 12)[0]


def loaded_sections(exe):
    """Name, address and contents of each section the loader maps."""
    listing = run(OBJDUMP, "-h", str(exe)).decode()
    rows = re.findall(r"^\s*\d+\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)\s+\S+\n\s+(.*)$",
                      listing, re.MULTILINE)
    data = exe.read_bytes()
    sections = {}
    for name, size, address, offset, flags in rows:
        if "ALLOC" not in flags:
            continue
        size, offset = int(size, 16), int(offset, 16)
        sections[name] = (address, data[offset:offset + size] if "CONTENTS" in flags else size)
    return sections


class Shipped(unittest.TestCase):
    """What the zip carries: both programs stripped, large address aware (a
    32-bit one then has 4 GB of address space on 64-bit Windows; a 64-bit one
    more than 2 GB)."""

    def test_programs_are_large_address_aware(self):
        for name in ("Quorvane.exe", "quorshift.exe"):
            for folder in (DIST, UNSTRIPPED):
                headers = run(OBJDUMP, "-p", str(folder / name)).decode()
                self.assertRegex(headers, r"Characteristics 0x[0-9a-f]+\n(\t.*\n)*\tlarge address aware\n",
                                 folder / name)

    def test_shipped_programs_carry_no_symbols(self):
        for name in ("Quorvane.exe", "quorshift.exe"):
            self.assertEqual(coff_symbol_count(DIST / name), 0, name)
            self.assertGreater(coff_symbol_count(UNSTRIPPED / name), 1000, name)

    def test_unstripped_programs_hold_the_shipped_code_at_its_addresses(self):
        """So that a crash address a user reports is read with nm on the unstripped one."""
        for name in ("Quorvane.exe", "quorshift.exe"):
            shipped, unstripped = loaded_sections(DIST / name), loaded_sections(UNSTRIPPED / name)
            self.assertIn(".text", shipped)
            self.assertEqual(shipped, unstripped, name)


def version_strings(block):
    """Key/value pairs of the StringFileInfo tables, in UTF-16 inside the block."""
    text = block.decode("utf-16-le", errors="replace")
    pairs = {}
    for key in ("FileDescription", "FileVersion", "LegalCopyright", "OriginalFilename", "ProductName",
                "ProductVersion"):
        match = re.search(key + r"\x00+([^\x00]*)\x00", text)
        if match:
            pairs[key] = match.group(1)
    return pairs


class Quorshift(unittest.TestCase):
    exe = DIST / "quorshift.exe"
    unstripped = UNSTRIPPED / "quorshift.exe"

    def test_is_a_gui_program_of_the_builds_processor(self):
        assert_gui_program(self, self.exe)

    def test_links_only_what_the_applier_calls(self):
        symbols = run(NM, "-C", str(self.unstripped)).decode()
        self.assertIn(" FindFiles(", symbols)
        self.assertIn(" SetLockScreenImage(", symbols)
        # Asking for the current image and saving the settings belong to the configuration program.
        self.assertNotIn("GetLockScreenImage", symbols)
        self.assertNotIn("SaveSettings", symbols)
        # Nor the command line that asks for the current image.
        self.assertNotIn(b"::OriginalImageFile.LocalPath}", self.exe.read_bytes())
        self.assertIn(b"::OriginalImageFile.LocalPath) -and", self.exe.read_bytes())
        # Both ways of setting through PowerShell: with the library, and with .NET's AsTask.
        self.assertIn(b"'PoshWinRT.AsyncOperationWrapper[Windows.Storage.StorageFile]'", self.exe.read_bytes())
        self.assertIn(b"[System.WindowsRuntimeSystemExtensions].GetMethods()", self.exe.read_bytes())
        # Nor the account queries and the logon task.
        for name in ("RegisterLogonTask", "RemoveLogonTask", "CreateTaskXml", "WriteTaskXml", "RunElevated", "GetUserAccountAndSid",
                     "GetTempDirectory", "GetLoggedUserName", "LookUpLogonTask", "ReadTaskRecord", "WriteTaskRecord",
                     "ClearTaskRecord"):
            self.assertNotIn(name, symbols)
        self.assertNotIn(b"SessionStateChangeTrigger", self.exe.read_bytes())
        headers = run(OBJDUMP, "-p", str(self.exe)).decode()
        self.assertNotRegex(headers, r"\bShellExecuteEx")

    def test_finds_the_runtime_at_run_time(self):
        """combase.dll and its functions are looked up by name: before Windows 8
        they are missing, and a program importing them would not start there."""
        headers = run(OBJDUMP, "-p", str(self.exe)).decode()
        imports = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
        self.assertNotIn("combase.dll", imports)
        self.assertFalse([name for name in imports if name.startswith("api-ms-win-core-winrt")])
        data = self.exe.read_bytes()
        for name in (b"combase.dll", b"RoInitialize", b"RoGetActivationFactory", b"WindowsCreateString",
                     b"WindowsDeleteString"):
            self.assertIn(name + b"\0", data)
        self.assertIn(" SetImageThroughRuntime(", run(NM, "-C", str(self.unstripped)).decode())

    def test_manifest(self):
        manifest = resource(self.exe, 24).decode()
        identity = re.search(r"<assemblyIdentity\s[^>]*>", manifest).group(0)
        for attribute in ('name="quorshift.exe"', 'version="1.0.0.0"', 'processorArchitecture="' + TARGET["manifest_arch"] + '"',
                          'type="win32"'):
            self.assertIn(attribute, identity)
        level = re.search(r"<requestedExecutionLevel\s[^>]*>", manifest).group(0)
        self.assertIn('level="asInvoker"', level)
        self.assertIn('uiAccess="false"', level)

    def test_version_resource(self):
        block = resource(self.exe, 16)
        fixed = block.find(struct.pack("<I", 0xFEEF04BD))
        self.assertGreaterEqual(fixed, 0)
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", block, fixed + 8)
        self.assertEqual((file_ms, file_ls), (0x00010002, 0x00090000))
        self.assertEqual((product_ms, product_ls), (0x00010002, 0x00090000))
        self.assertEqual(version_strings(block), {
            "FileDescription": "Installs random lock screen image.",
            "FileVersion": "1.2.9.0",
            "OriginalFilename": "quorshift.exe",
            "ProductName": "Quorvane",
            "ProductVersion": "1.2 Build 90",
        })


class Quorvane(unittest.TestCase):
    exe = DIST / "Quorvane.exe"
    unstripped = UNSTRIPPED / "Quorvane.exe"

    def test_is_a_gui_program_of_the_builds_processor(self):
        headers = assert_gui_program(self, self.exe)
        self.assertRegex(headers, r"\bGetOpenFileNameA\b")
        symbols = run(NM, "-C", str(self.unstripped)).decode()
        # The folder search belongs to the applier.
        self.assertNotIn(" FindFiles(", symbols)
        self.assertIn("TLockScreenForm::SaveFileButtonClick", symbols)

    def test_icon_groups(self):
        for name in ("MAINICON", "MAINUICON"):
            kind, images = icon_group(self.exe, name)
            self.assertEqual(kind, 1)
            self.assertEqual(images, [(size, 32) for size in (256, 128, 96, 72, 64, 48, 32, 24, 16)], name)
        first = run("wrestool", "-x", "--raw", "--type=3", "--name=1", str(self.exe))
        other = run("wrestool", "-x", "--raw", "--type=3", "--name=10", str(self.exe))
        self.assertNotEqual(first, other, "the two groups have pixels of their own")

    def test_manifest(self):
        self.assertEqual(resource_languages(self.exe, 24), [0], "one manifest, language-neutral")
        manifest = resource(self.exe, 24).decode()
        identity = re.search(r"<assemblyIdentity\s[^>]*>", manifest).group(0)
        for attribute in ('version="1.0.0.0"', 'processorArchitecture="*"', 'type="win32"'):
            self.assertIn(attribute, identity)
        controls = re.search(r"<dependentAssembly>\s*(<assemblyIdentity\s[^>]*>)", manifest).group(1)
        for attribute in ('name="Microsoft.Windows.Common-Controls"', 'version="6.0.0.0"', 'type="win32"',
                          'processorArchitecture="*"', 'publicKeyToken="6595b64144ccf1df"', 'language="*"'):
            self.assertIn(attribute, controls)
        level = re.search(r"<requestedExecutionLevel\s[^>]*>", manifest).group(0)
        self.assertIn('level="asInvoker"', level)
        self.assertIn('uiAccess="false"', level)
        self.assertRegex(manifest, r"<dpiAware[^>]*>true</dpiAware>")
        systems = set(re.findall(r'<supportedOS Id="(\{[^}]+\})"', manifest))
        self.assertEqual(systems, {"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                                   "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})

    def test_version_resource(self):
        self.assertEqual(resource_languages(self.exe, 16), [1033])
        block = resource(self.exe, 16)
        fixed = block.find(struct.pack("<I", 0xFEEF04BD))
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", block, fixed + 8)
        self.assertEqual((file_ms, file_ls, product_ms, product_ls), (0x00010002, 0x00090000) * 2)
        strings = version_strings(block)
        self.assertTrue(strings.pop("LegalCopyright"))
        self.assertEqual(strings, {
            "FileDescription": "Installs custom lock screen image.",
            "FileVersion": "1.2.9.0",
            "OriginalFilename": "Quorvane.exe",
            "ProductName": "Quorvane",
            "ProductVersion": "1.2 Build 90",
        })


class Package(unittest.TestCase):
    def test_zip_holds_both_programs_the_text_and_the_licence(self):
        zips = sorted(DIST.parent.glob(f"Quorvane-*-{BUILD}.zip"))
        self.assertEqual(len(zips), 1, zips)
        with zipfile.ZipFile(zips[0]) as package:
            folder = zips[0].name[: -len(f"-{BUILD}.zip")]
            names = {name.removeprefix(folder + "/") for name in package.namelist() if not name.endswith("/")}
            self.assertEqual(names, {"Quorvane.exe", "quorshift.exe", "ReadMe.txt", "LICENSE"})
            for program in ("Quorvane.exe", "quorshift.exe"):
                self.assertEqual(package.read(f"{folder}/{program}"), (DIST / program).read_bytes(), program)
            text = package.read(f"{folder}/ReadMe.txt")
            self.assertTrue(text.startswith(b"Quorvane 1.2 (build 90)\r\n=====") and b"\n" not in text.replace(b"\r\n", b""),
                            text[:80])
            self.assertIn(b"PoshWinRT.dll", text)
            # The per-user program folder, where a standard user installs and the logs can be written.
            self.assertIn(b"%LOCALAPPDATA%\\Programs\\Quorvane", text)
            # It tells which zip and which installer fits which Windows.
            for name in (b"-win32.zip", b"-win64.zip", b"-win32-setup.exe", b"-win64-setup.exe"):
                self.assertIn(name, text)

    def test_installer_is_of_this_builds_bitness(self):
        installers = sorted(DIST.parent.glob(f"Quorvane-*-{BUILD}-setup.exe"))
        self.assertEqual(len(installers), 1, installers)
        data = installers[0].read_bytes()
        (header,) = struct.unpack_from("<I", data, 0x3C)
        self.assertEqual(data[header:header + 4], b"PE\0\0")
        (machine,) = struct.unpack_from("<H", data, header + 4)
        (magic,) = struct.unpack_from("<H", data, header + 24)
        expected = {"win32": (0x14C, 0x10B), "win64": (0x8664, 0x20B)}[BUILD]
        self.assertEqual((machine, magic), expected, installers[0].name)
        # The same version as the zip beside it.
        zips = sorted(DIST.parent.glob(f"Quorvane-*-{BUILD}.zip"))
        self.assertEqual([z.name[: -len(".zip")] for z in zips], [installers[0].name[: -len("-setup.exe")]])


if __name__ == "__main__":
    unittest.main(verbosity=2)
