#pragma once
// The configuration window's rules that need no Windows call: where it
// stands, which folder the dialogs start in, and how the home page is opened.

#include <functional>
#include <string>
#include <string_view>

#include "PathText.h"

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

// Whether a window at `origin` can be reached on the monitor whose work area
// holds most of it (null: it is on none): at least a caption bar's height of
// it must show there, across and down.
bool PlaceIsReachable(Point origin, int windowWidth, int windowHeight, const Box* workArea, int captionHeight);

// The path a user typed or pasted into the file box: blanks around it and one
// pair of double quotes around it (Explorer's "Copy as path") taken off.
std::string ImagePathFromBox(std::string_view text);

// The folder that holds a file: everything before the last backslash, except
// that a drive root ("C:\") keeps it.
std::string StartFolderOf(std::string_view path, const LeadBytes& leadBytes);

// Launches `file` with `parameters` as the shell would; the shell's result,
// where more than 32 is success.
using ShellOpen = std::function<long long(const std::string& file, const std::string& parameters)>;

// Tries the default browser, then "iexplore.exe", then "chrome.exe"; false
// when none started.
bool OpenWebPage(const std::string& url, const ShellOpen& open);
