#pragma once
// What the configuration window decides at its start-up and on "Save && Exit",
// from what it read of the settings, the records and the disk: portable, so
// the decisions are tested with tables. The window reads and acts.

#include <functional>
#include <string>

#include "text/PathText.h"

// Whether a path exists on the disk, as a file or as a folder. Asked only
// where the decision needs it: an offline share answers slowly.
using PathExists = std::function<bool(const std::string& path)>;

// The picture the start-up shows, from the image on the lock screen.
struct StartupPicture {
  // The picture to preview: the user's picture a whole-picture copy on screen
  // was made from, or the copy itself where that picture is gone.
  std::string preview;
  // That file exists: the preview loads it.
  bool previewExists = false;
  // A whole-picture copy on screen whose picture is gone.
  bool copyOfGonePicture = false;
  // The user's picture on the lock screen; empty where that is not known.
  std::string userPicture;
  // What the file box shows; empty where it stays empty.
  std::string fileBox;
  // Where the file dialog and, with no folder stored, the folder box start.
  std::string startFolder;
};
// `onScreenIsCopy`: the image on screen is one of the whole-picture copies,
// made from `lastImage` (empty: its picture is gone). `defaultFolder` holds
// the pictures Windows brings.
StartupPicture StartupPictureOf(const std::string& onScreen, bool onScreenIsCopy, const std::string& lastImage,
                                const std::string& defaultFolder, const LeadBytes& leadBytes,
                                const PathExists& fileExists);

// The folders the start-up shows, from the stored settings.
struct StartupFolders {
  // The folder quorshift searches with the saved settings.
  std::string drawFolder;
  // What the folder box shows, and Save && Exit stores while the box is left so.
  std::string shownFolder;
  // That folder was missing at the start-up (an offline share, an unplugged disk).
  bool shownFolderMissing = false;
};
StartupFolders StartupFoldersOf(bool randomStored, const std::string& storedFolder, const std::string& startFolder,
                                const std::string& defaultFolder, const PathExists& folderExists);

// What Save && Exit is given, once the file box's text is judged a picture
// (or empty).
struct SaveInputs {
  // The file box's picture in its full form; empty: none.
  std::string picture;
  bool pictureIsCopy = false;  // one of the whole-picture copies
  // LastImage as it stands now, and whether LastImage or LastCopy changed
  // since the window last showed what is on screen.
  std::string lastImage;
  bool setSince = false;
  // The image the window knows is on screen.
  std::string onScreen;
  bool randomChecked = false;
  // The folder box's text.
  std::string folderText;
  // The folder the start-up showed in the box.
  std::string shownFolder;
};

struct SavePlan {
  // The folder box names no folder: nothing is stored, the window stays.
  bool refuseFolder = false;
  // The folder stored as ImageDir.
  std::string folder;
  // The picture to set; empty: none.
  std::string pictureToSet;
  // The copy the set may replace on screen; empty where another program's set came since.
  std::string copyOnScreen;
  // The logon task is registered; otherwise it is removed.
  bool registerTask = false;
};
// The path a box's text names (PathFromBox).
using BoxPath = std::function<std::string(const std::string& text)>;
SavePlan PlanSave(const SaveInputs& inputs, const BoxPath& pathFromBox, const PathExists& folderExists);
