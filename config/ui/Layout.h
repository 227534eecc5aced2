#pragma once
// A window's controls as data: kind, place and size at 96 dpi, caption, font.
// Portable, so the layout and its scaling are tested without Windows.

#include <string>

enum class ControlKind {
  Label,
  Edit,
  Button,
  DefaultButton,
  CheckBox,
  Panel,  // a raised frame with a lowered inner bevel, holding other controls
  Image,  // drawn by its window, which also hears its clicks
  Link,   // a label that reports the pointer entering and leaving and any button pressed on it
  DropDown,  // a list to choose one item from; its height includes the list dropped down
};

// A font by face and height in pixels at 96 dpi (negative: the character
// height, as LOGFONT takes it). No face: the window's own font.
struct FontChoice {
  std::string face;
  int height = 0;
  bool operator==(const FontChoice&) const = default;
};

// One control. Tab order is the order in the table.
struct ControlSpec {
  ControlKind kind;
  int id;
  int x, y, width, height;
  std::string caption;
  int parent = 0;  // the panel it sits in (its place is then within the panel); 0: the window
  FontChoice font{};
};

// `value` at 96 dpi in pixels of a screen of `dpi`, rounded half away from zero.
int ScaleToDpi(int value, int dpi);
ControlSpec ScaledControl(const ControlSpec& control, int dpi);
FontChoice ScaledFont(const FontChoice& font, int dpi);
