#!/usr/bin/env python3
"""Inspects the 32-bit deliverables: PE32 for i386, GUI subsystem, imports of
system DLLs only, and the manifest and version resource they must carry."""
import re
import struct
import subprocess
import sys
import unittest
from pathlib import Path

DIST = Path(sys.argv.pop(1) if len(sys.argv) > 1 else "dist/win32")
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "advapi32.dll", "msvcrt.dll", "shell32.dll", "ole32.dll",
               "gdi32.dll", "comctl32.dll", "comdlg32.dll"}


def run(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout


def resource(exe, kind):
    return run("wrestool", "-x", "--raw", f"--type={kind}", str(exe))


def version_strings(block):
    """Key/value pairs of the StringFileInfo tables, in UTF-16 inside the block."""
    text = block.decode("utf-16-le", errors="replace")
    pairs = {}
    for key in ("FileDescription", "FileVersion", "OriginalFilename", "ProductName", "ProductVersion"):
        match = re.search(key + r"\x00+([^\x00]*)\x00", text)
        if match:
            pairs[key] = match.group(1)
    return pairs


class Quorshift(unittest.TestCase):
    exe = DIST / "quorshift.exe"

    def test_is_a_32bit_gui_program(self):
        headers = run("i686-w64-mingw32-objdump", "-p", str(self.exe)).decode()
        self.assertIn("file format pei-i386", headers)
        self.assertRegex(headers, r"Magic\s+010b\s+\(PE32\)")
        self.assertRegex(headers, r"Subsystem\s+00000002\s+\(Windows GUI\)")
        imports = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
        self.assertTrue(imports)
        self.assertLessEqual(imports, SYSTEM_DLLS, "statically linked: no mingw runtime DLLs")

    def test_links_only_what_the_applier_calls(self):
        symbols = run("i686-w64-mingw32-nm", "-C", str(self.exe)).decode()
        self.assertIn(" FindFiles(", symbols)
        self.assertIn(" SetLockScreenImage(", symbols)
        # Asking for the current image and saving the settings belong to the configuration program.
        self.assertNotIn("GetLockScreenImage", symbols)
        self.assertNotIn("SaveSettings", symbols)
        # Nor the command line that asks for the current image.
        self.assertNotIn(b"::OriginalImageFile.LocalPath}", self.exe.read_bytes())
        self.assertIn(b"::OriginalImageFile.LocalPath) -and", self.exe.read_bytes())
        # Nor the account queries and the logon task.
        for name in ("RegisterLogonTask", "RemoveLogonTask", "CreateTaskXml", "RunElevated", "GetUserAccountAndSid",
                     "GetTempDirectory", "GetLoggedUserName"):
            self.assertNotIn(name, symbols)
        self.assertNotIn(b"SessionStateChangeTrigger", self.exe.read_bytes())
        headers = run("i686-w64-mingw32-objdump", "-p", str(self.exe)).decode()
        self.assertNotRegex(headers, r"\bShellExecuteEx")

    def test_manifest(self):
        manifest = resource(self.exe, 24).decode()
        identity = re.search(r"<assemblyIdentity\s[^>]*>", manifest).group(0)
        for attribute in ('name="quorshift.exe"', 'version="1.0.0.0"', 'processorArchitecture="X86"',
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
