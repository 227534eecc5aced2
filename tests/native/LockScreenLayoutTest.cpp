#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ControlById.h"
#include "LockScreenLayout.h"
#include "QuorvaneVersion.h"

namespace {

TEST(LockScreenLayoutTest, TabOrderAndIdentifiers) {
  std::vector<int> order;
  for (const auto& control : LockScreenControls()) {
    // Enter and Esc send IDOK and IDCANCEL, which must reach no control.
    EXPECT_GT(control.id, 2);
    if (control.kind != ControlKind::Image && control.kind != ControlKind::Link && control.kind != ControlKind::Label) {
      order.push_back(control.id);
    }
  }
  EXPECT_EQ(order, (std::vector<int>{kSelectFileButton, kFileEdit, kFolderCheckBox, kSelectFolderButton, kFolderEdit,
                                     kScreenShapeCheckBox, kNextPictureButton, kNotThisOneButton, kShowAllAgainButton,
                                     kWholePictureCheckBox, kSaveFileButton, kCancelButton, kImagePanel}));
  const ControlSpec image = ControlById(kScreenImage);
  EXPECT_EQ(image.parent, kImagePanel);
}

TEST(LockScreenLayoutTest, HomePageAndItsCaption) {
  EXPECT_EQ(HomePageUrl(), "http://" + HomePageHost() + "/lockscreen/index.html");
  const std::string caption = WebLabelCaption();
  EXPECT_EQ(std::count(caption.begin(), caption.end(), '|'), 2);
  EXPECT_EQ(caption.rfind("v" QUORVANE_VERSION_SHORT " build " QUORVANE_BUILD " | ", 0), 0u) << caption;
  EXPECT_NE(caption.find("(c) 2026"), std::string::npos);
  EXPECT_EQ(caption.substr(caption.size() - HomePageHost().size()), HomePageHost());
}

TEST(LockScreenLayoutTest, TheExcludedCountReadsAsASentence) {
  EXPECT_EQ(ExcludedCountText(0), "No picture excluded");
  EXPECT_EQ(ExcludedCountText(1), "1 picture excluded");
  EXPECT_EQ(ExcludedCountText(12), "12 pictures excluded");
  EXPECT_EQ(ExcludedCountText(std::nullopt), "Excluded.txt cannot be read");
}

}  // namespace
