#include "LockScreenLayout.h"

#include "QuorvaneVersion.h"

#ifndef QUORVANE_HOME_HOST
#define QUORVANE_HOME_HOST "quorvane.example"
#endif

std::vector<ControlSpec> LockScreenControls() {
  using enum ControlKind;
  return {
      {Button, kSelectFileButton, 8, 264, 80, 25, "Select Image"},
      {Edit, kFileEdit, 8, 296, 384, 21, ""},
      {CheckBox, kFolderCheckBox, 8, 344, 161, 17, "Random Image from Folder:"},
      {Button, kSelectFolderButton, 24, 368, 80, 25, "Select Folder"},
      {Edit, kFolderEdit, 24, 400, 368, 21, "", 0, kFormFont},
      {CheckBox, kScreenShapeCheckBox, 24, 428, 200, 17, "Only pictures of the screen's shape"},
      {Button, kNextPictureButton, 24, 452, 88, 25, "Next Picture"},
      {Button, kNotThisOneButton, 120, 452, 88, 25, "Not This One"},
      {Button, kShowAllAgainButton, 216, 484, 88, 25, "Show All Again"},
      {CheckBox, kWholePictureCheckBox, 8, 516, 140, 17, "Show the whole picture"},
      {Button, kSaveFileButton, 98, 542, 88, 25, "Save && Exit"},
      {Button, kCancelButton, 214, 542, 88, 25, "Cancel && Exit"},
      {Panel, kImagePanel, 4, 4, 390, 246, ""},
      {Image, kScreenImage, 3, 3, 384, 240, "", kImagePanel},
      {Link, kWebLabel, 8, 581, 281, 12, WebLabelCaption(), 0, kWebLabelFont},
      {Label, kPolicyLabel, 96, 262, 296, 28, ""},
      {Label, kFolderStateLabel, 112, 374, 280, 14, ""},
      {Label, kFileStateLabel, 8, 321, 384, 14, ""},
      {Label, kExcludedLabel, 24, 490, 184, 14, ""},
      {Label, kDrawStateLabel, 216, 458, 176, 14, ""},
  };
}

std::string ExcludedCountText(std::optional<std::size_t> count) {
  if (!count) return "Excluded.txt cannot be read";
  if (*count == 0) return "No picture excluded";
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
  std::string caption = "v" QUORVANE_VERSION_SHORT " build " QUORVANE_BUILD " | (c) 2026 Quorvane authors | ";
  caption += HomePageHost();
  return caption;
}
