/*
 * Checks the form's fixed data without opening a window: the control table, the file dialog's
 * filter, the caption and home page address, and the texts and choices of the drop-downs. Expected
 * values are mostly written out, so a changed text or a reordered control fails here.
 */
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
  // The table's own order is the tab order. Images, links and labels are left out of the
  // comparison, as they are no stops for the keyboard.
  for (const auto& control : LockScreenControls()) {
    // Enter and Esc send IDOK and IDCANCEL, which must reach no control.
    EXPECT_GT(control.id, 2);
    if (control.kind != ControlKind::Image && control.kind != ControlKind::Link && control.kind != ControlKind::Label) {
      order.push_back(control.id);
    }
  }
  EXPECT_EQ(order, (std::vector<int>{kSelectFileButton, kFileEdit, kFolderCheckBox, kSelectFolderButton, kFolderEdit,
                                     kScreenShapeCheckBox, kOrderBox, kChangeEveryBox, kNextPictureButton, kNotThisOneButton, kShowAllAgainButton,
                                     kWholePictureCheckBox, kSaveFileButton, kCancelButton, kImagePanel}));
  const ControlSpec image = ControlById(kScreenImage);
  EXPECT_EQ(image.parent, kImagePanel);
}

TEST(LockScreenLayoutTest, TheFileDialogOffersTheLockScreensPictureTypes) {
  EXPECT_EQ(kImageFilter, "Image files (*.jpg, *.jpeg, *.png, *.gif, *.bmp)|*.jpg;*.jpeg;*.png;*.gif;*.bmp");
  EXPECT_STREQ(kImageDefaultExtension, "jpg");
}

TEST(LockScreenLayoutTest, HomePageAndItsCaption) {
  EXPECT_EQ(HomePageUrl(), "http://" + HomePageHost() + "/lockscreen/index.html");
  const std::string caption = WebLabelCaption();
  // Two bars make three parts. The checks below pin the version at the start and the host at the
  // very end.
  EXPECT_EQ(std::count(caption.begin(), caption.end(), '|'), 2);
  EXPECT_EQ(caption.rfind("v" QUORVANE_VERSION_SHORT " build " QUORVANE_BUILD " | ", 0), 0u) << caption;
  EXPECT_NE(caption.find("(c) 2026"), std::string::npos);
  EXPECT_EQ(caption.substr(caption.size() - HomePageHost().size()), HomePageHost());
}

TEST(LockScreenLayoutTest, TheDropDownsOfferTheOrdersAndIntervalsAndKeepAnotherSavedInterval) {
  EXPECT_EQ(PictureOrderChoices(), (std::vector<StoredChoice>{
                                       {0, "Random"}, {1, "Every picture once, then again"}, {2, "By name"}}));
  const std::vector<StoredChoice> offered = {
      {0, "At every logon and unlock"}, {60, "At most every hour"}, {240, "At most every 4 hours"}, {1440, "Once a day"}};
  // A saved interval that is already offered adds no entry, and its index must lead back to the
  // same value.
  for (std::uint32_t saved : {0u, 60u, 240u, 1440u}) {
    EXPECT_EQ(ChangeEveryChoices(saved), offered) << saved;
    EXPECT_EQ(offered[static_cast<std::size_t>(ChoiceIndex(offered, saved))].value, saved);
  }
  // Another saved interval becomes a fifth entry, placed by value: 90 goes between 60 and 240, at
  // index 2, and 2880 after 1440, at index 4. The largest value shows that minutes are printed as
  // unsigned.
  const struct {
    std::uint32_t saved;
    std::size_t place;
    const char* text;
  } others[] = {{1, 1, "At most every minute"},
                {90, 2, "At most every 90 minutes"},
                {2880, 4, "At most every 2880 minutes"},
                {0xFFFFFFFFu, 4, "At most every 4294967295 minutes"}};
  for (const auto& other : others) {
    const auto choices = ChangeEveryChoices(other.saved);
    // Fatal, because the next line indexes the list at a place that may be its last.
    ASSERT_EQ(choices.size(), 5u) << other.saved;
    EXPECT_EQ(choices[other.place], (StoredChoice{other.saved, other.text}));
    EXPECT_EQ(ChoiceIndex(choices, other.saved), static_cast<int>(other.place));
  }
  EXPECT_EQ(ChoiceIndex(offered, 7), 0) << "the first where none shows it";
}

TEST(LockScreenLayoutTest, TheExcludedCountReadsAsASentence) {
  EXPECT_EQ(ExcludedCountText(0), "No picture excluded");
  EXPECT_EQ(ExcludedCountText(1), "1 picture excluded");
  EXPECT_EQ(ExcludedCountText(12), "12 pictures excluded");
  // No value means the count is unknown, which must not read as zero excluded.
  EXPECT_EQ(ExcludedCountText(std::nullopt), "Excluded.txt cannot be read");
}

}  // namespace
