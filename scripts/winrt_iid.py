#!/usr/bin/env python3
"""IIDs of parameterised Windows Runtime interfaces, from their signatures.

The Runtime names an instance such as IAsyncOperation`1<StorageFile> by a
version-5 UUID: SHA-1 over a fixed namespace GUID (as 16 big-endian bytes)
followed by the UTF-8 signature, the first 16 bytes of the digest with the
version and variant bits set.

    scripts/winrt_iid.py                 prints the IIDs the programs use
    scripts/winrt_iid.py --check HEADER  checks them against HEADER's
                                         __CRT_UUID_DECL lines, after checking
                                         the method itself against an IID the
                                         mingw headers declare
"""
import hashlib
import re
import sys
import uuid
from pathlib import Path

PINTERFACE_NAMESPACE = uuid.UUID("11f47ad5-7b73-42c0-abae-878b1e16adee")
IASYNC_OPERATION = "{9fc2b0bb-e446-44e2-aa61-9cab8f636af2}"
ISTORAGE_FILE = "{fa3f6186-4214-428c-a64c-14c9ac7315ea}"

# Our declarations and their signatures.
OURS = {
    "WinRt::IAsyncOperationStorageFile":
        f"pinterface({IASYNC_OPERATION};rc(Windows.Storage.StorageFile;{ISTORAGE_FILE}))",
}
# One the mingw headers declare, with its signature: IAsyncOperation`1<Boolean>.
MINGW_HEADER = Path("/usr/share/mingw-w64/include/windows.foundation.h")
MINGW_NAME = "IID___FIAsyncOperation_1_boolean"
MINGW_SIGNATURE = f"pinterface({IASYNC_OPERATION};b1)"


def iid(signature):
    digest = bytearray(hashlib.sha1(PINTERFACE_NAMESPACE.bytes + signature.encode("utf-8")).digest()[:16])
    digest[6] = (digest[6] & 0x0F) | 0x50
    digest[8] = (digest[8] & 0x3F) | 0x80
    return uuid.UUID(bytes=bytes(digest))


def guid_from_numbers(numbers):
    """A GUID written as eleven C numbers (DEFINE_GUID, __CRT_UUID_DECL)."""
    values = [int(n, 16) for n in numbers]
    return uuid.UUID(bytes=values[0].to_bytes(4, "big") + values[1].to_bytes(2, "big") + values[2].to_bytes(2, "big")
                     + bytes(values[3:]))


def declared(text, name):
    numbers = r"\s*,\s*".join([r"(0x[0-9a-fA-F]+)"] * 11)
    match = re.search(re.escape(name) + r"\s*,\s*" + numbers, text)
    return guid_from_numbers(match.groups()) if match else None


def check(header):
    known = declared(MINGW_HEADER.read_text(), MINGW_NAME)
    if known is None:
        print(f"{MINGW_NAME} not found in {MINGW_HEADER}")
        return 1
    if iid(MINGW_SIGNATURE) != known:
        print(f"the computation gives {iid(MINGW_SIGNATURE)} for {MINGW_SIGNATURE}, mingw declares {known}")
        return 1
    text = Path(header).read_text()
    # The signature names StorageFile by its default interface, which the header declares too.
    failures = 0
    if declared(text, "WinRt::IStorageFile") != uuid.UUID(ISTORAGE_FILE):
        print(f"WRONG: WinRt::IStorageFile is not {ISTORAGE_FILE}, which the signatures use")
        failures += 1
    for name, signature in OURS.items():
        expected, found = iid(signature), declared(text, name)
        status = "ok" if found == expected else "WRONG"
        print(f"{status}: {name} {found}, computed {expected}")
        failures += found != expected
    return 1 if failures else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        return check(argv[2])
    for name, signature in OURS.items():
        print(f"{name}: {iid(signature)}  {signature}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
