/*
 * Takes screenshots until a caller's condition holds, and reads colours from the decoded pixels.
 * WaitForScreen saves, decodes and tests each shot; its condition can call ScreenColour,
 * NearColour and HasInk on that picture. ScreenRectOf and ScreenCentreOf give the places to look
 * at, in screenshot coordinates.
 */
#include "ScreenCheck.h"

#include <cstdlib>
#include <span>

#include "TestSupport.h"

namespace {

DecodedPicture ReadScreenshot(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  if (bytes.empty()) return {};
  try {
    return DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), TargetSize{},
                     path);
  } catch (const std::exception&) {
    // A file that cannot be decoded counts as no picture, so WaitForScreen tries again.
    return {};
  }
}

}  // namespace

bool WaitForScreen(const std::string& path, const std::function<bool(const DecodedPicture&)>& shows,
                   DWORD milliseconds) {
  const ULONGLONG until = ::GetTickCount64() + milliseconds;
  for (;;) {
    SaveScreenshot(path);
    const DecodedPicture screen = ReadScreenshot(path);
    if (screen.width > 0 && shows(screen)) return true;
    // Tested after the shot, so even a deadline of 0 gives one full attempt.
    if (::GetTickCount64() >= until) return false;
    // Each screenshot takes a while itself; a short pause lets the program run.
    ::Sleep(100);
  }
}

RECT ScreenRectOf(HWND window) {
  RECT rect{};
  ::GetClientRect(window, &rect);
  ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

POINT ScreenCentreOf(HWND window) {
  const RECT rect = ScreenRectOf(window);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

std::array<int, 4> ScreenColour(const DecodedPicture& screen, POINT point) {
  if (point.x < 0 || point.y < 0 || point.x >= screen.width || point.y >= screen.height) return {-1, -1, -1, -1};
  // Four bytes a pixel, blue first: at width 800, point (10, 2) starts at byte (2 * 800 + 10) * 4
  // = 6440.
  const auto* p = &screen.bgra[(static_cast<std::size_t>(point.y) * screen.width + point.x) * 4];
  return {p[2], p[1], p[0], p[3]};
}

bool NearColour(const std::array<int, 4>& colour, int red, int green, int blue) {
  return std::abs(colour[0] - red) < 24 && std::abs(colour[1] - green) < 24 && std::abs(colour[2] - blue) < 24;
}

bool HasInk(const DecodedPicture& screen, RECT rect, COLORREF background) {
  for (LONG y = rect.top; y < rect.bottom; ++y) {
    for (LONG x = rect.left; x < rect.right; ++x) {
      const auto colour = ScreenColour(screen, {x, y});
      // Points outside the screenshot come back as -1; unskipped, they would count as ink on a
      // bright background.
      if (colour[0] >= 0 && !NearColour(colour, GetRValue(background), GetGValue(background), GetBValue(background))) {
        return true;
      }
    }
  }
  return false;
}
