#pragma once
// What the display shows, read from screenshots. A window paints after its
// texts change, and under an emulator or load much later: a check takes
// screenshots again until they show the state it expects, up to a deadline.

#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "picture/DecodedPicture.h"
#include "WindowDriver.h"

// Takes screenshots at `path` until `shows` holds for one, up to
// `milliseconds`; the last one stays at `path`. Whether it held.
bool WaitForScreen(const std::string& path, const std::function<bool(const DecodedPicture&)>& shows,
                   DWORD milliseconds = TestDeadline(20000));

// A window's client area in screen coordinates, which are the screenshot's:
// Wine's virtual desktop sits at the display's origin.
RECT ScreenRectOf(HWND window);
POINT ScreenCentreOf(HWND window);

// Red, green, blue and alpha at a point of a screenshot; all -1 outside it.
std::array<int, 4> ScreenColour(const DecodedPicture& screen, POINT point);
// Whether a colour lies within a small distance of red, green and blue.
bool NearColour(const std::array<int, 4>& colour, int red, int green, int blue);
// Whether something other than `background` is painted in `rect` (a text, a
// picture): some pixel there differs clearly from it.
bool HasInk(const DecodedPicture& screen, RECT rect, COLORREF background);
