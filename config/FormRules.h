#pragma once
// The configuration window's rules that need no Windows call: where it
// stands, which folder the dialogs start in, and how the home page is opened.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/PathText.h"

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// The stored place, or centred on the screen when either stored edge is
// negative (a window larger than the screen then starts at its edge). Sizes
// are the outer ones, frame included.
Point WindowOrigin(int storedLeft, int storedTop, int windowWidth, int windowHeight, int screenWidth,
                   int screenHeight);

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Whether a window at `origin` can be moved by its caption on the monitor whose
// work area holds most of its caption strip (null: the strip is on none). The
// strip runs from the window's top to its client area, `captionStrip` pixels:
// all of its height must lie on the work area (not above it, nor under a
// taskbar at the top), and at least as much of its width as it is high.
bool PlaceIsReachable(Point origin, int windowWidth, int windowHeight, const Box* workArea, int captionStrip);

// The box's text as the path it names (PathFromText: cleaned, anchored at the
// install folder, in its full form), as the Runtime wants it and LastImage
// records it; empty for an empty text. Both boxes take their text this way.
std::string PathFromBox(std::string_view text, const std::string& installFolder);

// The longest path the programs take: their ANSI calls and buffers hold
// MAX_PATH characters, the terminating NUL included.
inline constexpr std::size_t kMaxPathLength = 259;

// Why Save && Exit refuses the file box's text.
enum class PictureRefusal {
  kNone,
  // CON, NUL, COM1...: Windows opens the device for such a name, in any
  // folder and with any extension.
  kDeviceName,
  // "\\?\", "\\.\" or "\??\": forms that reach past the paths the programs,
  // quorshift's search and LastImage share.
  kNamespacePath,
  kTooLong,  // longer than kMaxPathLength
  kFolder,   // there, but not a file
  kMissing,
};

// What the file box's text says before any look at the disk: `typed` as the
// user typed it (after CleanPathText), `fullPath` the full form made of it
// (which turns "CON" into "\\.\CON").
PictureRefusal JudgePictureBox(std::string_view typed, std::string_view fullPath, const LeadBytes& leadBytes);
// The same, then what the disk holds at `fullPath`; kNone for an empty box.
PictureRefusal JudgePictureFile(std::string_view typed, const std::string& fullPath);

// The message that refuses the file box's text. A device name and a namespace
// form are named as typed (their full form would hide them), the rest by the
// full path.
std::string PictureRefusalText(PictureRefusal refusal, std::string_view typed, std::string_view fullPath);

// The folders that hold a full path, nearest first, down to its root ("D:\",
// or "\\server\share"): where the folder picker may open when the path is
// missing.
std::vector<std::string> EnclosingFolders(std::string_view path, const LeadBytes& leadBytes);
// The nearest of the path and the folders that hold it that exists; `fallback` when none does.
std::string NearestExistingFolder(const std::string& path, const std::string& fallback);

// The folder that holds a file: everything before the last backslash, except
// that a drive root ("C:\") keeps it.
std::string StartFolderOf(std::string_view path, const LeadBytes& leadBytes);

// Launches `file` with `parameters` as the shell would; the shell's result,
// where more than 32 is success.
using ShellOpen = std::function<long long(const std::string& file, const std::string& parameters)>;

// Tries the default browser, then "iexplore.exe", then "chrome.exe"; false
// when none started.
bool OpenWebPage(const std::string& url, const ShellOpen& open);
