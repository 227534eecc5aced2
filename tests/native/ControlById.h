#pragma once
// The window's controls by identifier, for the tests of its layout table and
// of the table's scaling.

#include <gtest/gtest.h>

#include <algorithm>

#include "LockScreenLayout.h"

inline ControlSpec ControlById(int id) {
  const auto controls = LockScreenControls();
  const auto found = std::find_if(controls.begin(), controls.end(), [id](const ControlSpec& c) { return c.id == id; });
  EXPECT_NE(found, controls.end());
  return found == controls.end() ? ControlSpec{} : *found;
}
