/*
 * Supplies the table from which the form's constructor creates its controls, and builds the link's
 * caption and its address from one host setting, so the two agree.
 */
#include "LockScreenLayout.h"

#include "QuorvaneVersion.h"

#ifndef QUORVANE_HOME_HOST
// Must be a quoted literal without scheme or trailing slash, since HomePageUrl adds both.
#define QUORVANE_HOME_HOST "quorvane.example"
#endif

// The check box widths stand only where FormCreate cannot measure the captions.
std::vector<ControlSpec> LockScreenControls() {
  using enum ControlKind;
  // The image keeps 3 pixels to each panel edge (3 + 384 + 3 = 390, 3 + 240 + 3 = 246): resize
  // both together.
  return {
      {Button, kSelectFileButton, 8, 264, 80, 25, "Select Image"},
      {Edit, kFileEdit, 8, 296, 384, 21, ""},
      {CheckBox, kFolderCheckBox, 8, 344, 161, 17, "Random Image from Folder:"},
      {Button, kSelectFolderButton, 24, 368, 80, 25, "Select Folder"},
      {Edit, kFolderEdit, 24, 400, 368, 21, "", 0, kFormFont},
      {CheckBox, kWholePictureCheckBox, 8, 432, 140, 17, "Show the whole picture"},
      {Button, kSaveFileButton, 98, 458, 88, 25, "Save && Exit"},
      {Button, kCancelButton, 214, 458, 88, 25, "Cancel && Exit"},
      {Panel, kImagePanel, 4, 4, 390, 246, ""},
      {Image, kScreenImage, 3, 3, 384, 240, "", kImagePanel},
      {Link, kWebLabel, 8, 497, 281, 12, WebLabelCaption(), 0, kWebLabelFont},
      {Label, kPolicyLabel, 96, 262, 296, 28, ""},
      {Label, kFolderStateLabel, 112, 374, 280, 14, ""},
      {Label, kFileStateLabel, 8, 321, 384, 14, ""},
  };
}

std::string HomePageHost() { return QUORVANE_HOME_HOST; }

std::string HomePageUrl() {
  std::string url = "http://";
  url += HomePageHost();
  url += "/lockscreen/index.html";
  return url;
}

// The version macros must be string literals: they are joined with their neighbours at compile
// time.
std::string WebLabelCaption() {
  std::string caption = "v" QUORVANE_VERSION_SHORT " build " QUORVANE_BUILD " | (c) 2026 Quorvane authors | ";
  caption += HomePageHost();
  return caption;
}
