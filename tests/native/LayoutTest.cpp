/*
 * Checks that control rectangles, the form's client size and the fonts grow in proportion to the
 * dpi, with 96 as the base. Each case takes a control's unscaled entry from ControlById, scales it
 * and compares it with fixed numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ControlById.h"
#include "LockScreenLayout.h"
#include "ui/Layout.h"

namespace {

struct ScaledCase {
  int id;
  int dpi;
  int x, y, width, height;
};

TEST(LayoutTest, LayoutScalesInProportionFontsIncluded) {
  // Halves round up: at 120 dpi the image panel's 390 x 246 becomes 487.5 x 307.5, so 488 x 308 is
  // expected.
  const ScaledCase cases[] = {
      {kImagePanel, 96, 4, 4, 390, 246},     {kImagePanel, 120, 5, 5, 488, 308},
      {kImagePanel, 144, 6, 6, 585, 369},    {kScreenImage, 144, 5, 5, 576, 360},
      {kSaveFileButton, 120, 123, 783, 110, 31}, {kWebLabel, 144, 12, 998, 422, 18},
      {kWholePictureCheckBox, 96, 8, 600, 140, 17}, {kWholePictureCheckBox, 144, 12, 900, 210, 26},
      {kNotThisOneButton, 120, 150, 630, 110, 31}, {kChangeEveryBox, 144, 156, 717, 300, 180},
  };
  for (const auto& c : cases) {
    const ControlSpec scaled = ScaledControl(ControlById(c.id), c.dpi);
    // Compared as one list, so a failure prints all four numbers together.
    EXPECT_EQ(std::vector<int>({scaled.x, scaled.y, scaled.width, scaled.height}),
              std::vector<int>({c.x, c.y, c.width, c.height}))
        << "control " << c.id << " at " << c.dpi << " dpi";
  }
  EXPECT_EQ(ScaleToDpi(kFormClientWidth, 120), 499);
  EXPECT_EQ(ScaleToDpi(kFormClientHeight, 120), 850);
  EXPECT_EQ(ScaleToDpi(kFormClientWidth, 144), 599);
  EXPECT_EQ(ScaleToDpi(kFormClientHeight, 144), 1020);
  EXPECT_EQ(ScaledFont(kFormFont, 120), (FontChoice{"Tahoma", -14}));
  EXPECT_EQ(ScaledFont(kFormFont, 144), (FontChoice{"Tahoma", -17}));
  EXPECT_EQ(ScaledControl(ControlById(kWebLabel), 144).font, (FontChoice{"Arial", -14}));
  EXPECT_EQ(ScaledControl(ControlById(kFolderEdit), 120).font, (FontChoice{"Tahoma", -14}));
}

}  // namespace
