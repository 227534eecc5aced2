/*
 * Supplies the configuration window's fixed data: the table of controls with their enable rules,
 * the items of the two drop-downs, and a few texts built from counts or build settings. Nothing
 * here keeps state; a call builds a fresh value, which the window may hold on to. The window fills
 * a drop-down from a choice list and later reads the chosen position back through that same list,
 * so list and box must stay in step.
 */
#include "LockScreenLayout.h"

#include "QuorvaneVersion.h"

#ifndef QUORVANE_HOME_HOST
// Used only where the build defines no host. A replacement must be a quoted string literal without
// scheme or slash, since HomePageUrl puts both around it.
#define QUORVANE_HOME_HOST "quorvane.example"
#endif

std::vector<LockScreenRow> LockScreenRows() {
  using enum ControlKind;
  // A row without a rule keeps a null enabledWhen, which EnableControls skips. The image names the
  // panel as its parent and sits 3 units inside it: 3 + 384 + 3 = 390 wide, 3 + 240 + 3 = 246
  // high. A doubled ampersand shows as one; a single one would mark an access key.
  return {
      {{Button, kSelectFileButton, 8, 264, 80, 25, "Select Image"}},
      {{Edit, kFileEdit, 8, 296, 384, 21, ""}},
      {{CheckBox, kFolderCheckBox, 8, 344, 161, 17, "Random Image from Folder:"}},
      {{Button, kSelectFolderButton, 24, 368, 80, 25, "Select Folder"}, RandomControlsEnabled},
      {{Edit, kFolderEdit, 24, 400, 368, 21, "", 0, kFormFont}, RandomControlsEnabled},
      {{CheckBox, kScreenShapeCheckBox, 24, 428, 200, 17, "Only pictures of the screen's shape"}, RandomControlsEnabled},
      {{Label, kOrderLabel, 24, 456, 76, 14, "Order:"}, RandomControlsEnabled},
      {{DropDown, kOrderBox, 104, 452, 200, 120, ""}, RandomControlsEnabled},
      {{Label, kChangeEveryLabel, 24, 482, 76, 14, "New picture:"}, RandomControlsEnabled},
      {{DropDown, kChangeEveryBox, 104, 478, 200, 120, ""}, RandomControlsEnabled},
      {{Button, kNextPictureButton, 24, 504, 88, 25, "Next Picture"}, NextPictureEnabled},
      {{Button, kNotThisOneButton, 120, 504, 88, 25, "Not This One"}, NotThisOneEnabled},
      {{Button, kShowAllAgainButton, 216, 536, 88, 25, "Show All Again"}, ShowAllAgainEnabled},
      {{CheckBox, kWholePictureCheckBox, 8, 600, 140, 17, "Show the whole picture"}},
      {{Button, kSaveFileButton, 98, 626, 88, 25, "Save && Exit"}, SaveEnabled},
      {{Button, kCancelButton, 214, 626, 88, 25, "Cancel && Exit"}},
      {{Panel, kImagePanel, 4, 4, 390, 246, ""}},
      {{Image, kScreenImage, 3, 3, 384, 240, "", kImagePanel}},
      {{Link, kWebLabel, 8, 665, 281, 12, WebLabelCaption(), 0, kWebLabelFont}},
      {{Label, kPolicyLabel, 96, 262, 296, 28, ""}},
      {{Label, kFolderStateLabel, 112, 374, 280, 14, ""}},
      {{Label, kFileStateLabel, 8, 321, 384, 14, ""}},
      {{Label, kExcludedLabel, 24, 542, 184, 14, ""}},
      {{Label, kLockScreenModeLabel, 8, 566, 384, 14, ""}},
      {{Link, kLockScreenSettingsLink, 8, 582, 120, 14, kLockScreenSettingsCaption}},
      {{Label, kDrawStateLabel, 216, 510, 176, 14, ""}},
  };
}

std::vector<ControlSpec> LockScreenControls() {
  std::vector<ControlSpec> controls;
  // The enable rules are dropped here.
  for (const auto& row : LockScreenRows()) controls.push_back(row.control);
  return controls;
}

std::vector<StoredChoice> PictureOrderChoices() {
  return {{0, "Random"}, {1, "Every picture once, then again"}, {2, "By name"}};
}

std::vector<StoredChoice> ChangeEveryChoices(std::uint32_t saved) {
  std::vector<StoredChoice> choices = {
      {0, "At every logon and unlock"}, {60, "At most every hour"}, {240, "At most every 4 hours"}, {1440, "Once a day"}};
  // ChoiceIndex gives 0 both for the first item and for no match, so a saved 0 must be told apart.
  if (ChoiceIndex(choices, saved) == 0 && saved != 0) {
    // Set in the registry by hand: shown, and kept, as it is.
    std::size_t place = 1;
    while (place < choices.size() && choices[place].value < saved) ++place;
    // The search starts at 1, so the zero item stays first. For 90, 60 is smaller and 240 is not:
    // it goes in at 2. For 2000 it goes at the end.
    choices.insert(choices.begin() + static_cast<std::ptrdiff_t>(place),
                   {saved, saved == 1 ? std::string("At most every minute")
                                      : "At most every " + std::to_string(saved) + " minutes"});
  }
  return choices;
}

int ChoiceIndex(const std::vector<StoredChoice>& choices, std::uint32_t value) {
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].value == value) return static_cast<int>(i);
  }
  // An empty list gives 0 too, which is then no valid position.
  return 0;
}

std::string ExcludedCountText(std::optional<std::size_t> count) {
  if (!count) return "Excluded.txt cannot be read";
  if (*count == 0) return "No picture excluded";
  // The parentheses confine the choice to the suffix, as + binds tighter than == and ?:.
  return std::to_string(*count) + (*count == 1 ? " picture excluded" : " pictures excluded");
}

std::string HomePageHost() { return QUORVANE_HOME_HOST; }

std::string HomePageUrl() {
  std::string url = "http://";
  url += HomePageHost();
  url += "/lockscreen/index.html";
  return url;
}

std::string WebLabelCaption() {
  // Adjacent literals join at compile time, so both version macros must be string literals.
  std::string caption = "v" QUORVANE_VERSION_SHORT " build " QUORVANE_BUILD " | (c) 2026 Quorvane authors | ";
  caption += HomePageHost();
  return caption;
}
