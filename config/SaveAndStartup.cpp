#include "SaveAndStartup.h"

#include "FormRules.h"

StartupPicture StartupPictureOf(const std::string& onScreen, bool onScreenIsCopy, const std::string& lastImage,
                                const std::string& defaultFolder, const LeadBytes& leadBytes,
                                const PathExists& fileExists) {
  StartupPicture picture;
  // A whole-picture copy on screen stands for the user's picture it was made
  // from: the box never offers the copy to be set again, or copied.
  picture.preview = onScreen;
  if (onScreenIsCopy) {
    picture.copyOfGonePicture = lastImage.empty();
    if (!picture.copyOfGonePicture) picture.preview = lastImage;
  }
  picture.startFolder = defaultFolder;
  picture.previewExists = fileExists(picture.preview);
  if (!picture.previewExists) return picture;
  if (!picture.copyOfGonePicture) {
    picture.userPicture = picture.preview;
    picture.fileBox = picture.preview;
    picture.startFolder = StartFolderOf(picture.preview, leadBytes);
  }
  return picture;
}

StartupFolders StartupFoldersOf(bool randomStored, const std::string& storedFolder, const std::string& startFolder,
                                const std::string& defaultFolder, const PathExists& folderExists) {
  StartupFolders folders;
  // The box shows what is stored, and Save && Exit stores what the box shows:
  // a folder that is only offline now (a share, an unplugged disk) is shown as
  // it is, and quorshift searches the default folder meanwhile. With none
  // stored, the start folder is the choice.
  const bool storedExists = !storedFolder.empty() && folderExists(storedFolder);
  // As quorshift chooses it.
  folders.drawFolder = randomStored && storedExists ? storedFolder : defaultFolder;
  folders.shownFolder = storedFolder.empty() ? startFolder : storedFolder;
  folders.shownFolderMissing = storedFolder.empty() ? !folderExists(startFolder) : !storedExists;
  return folders;
}

SavePlan PlanSave(const SaveInputs& inputs, const BoxPath& pathFromBox, const PathExists& folderExists) {
  SavePlan plan;
  // The stored folder, left in the box, stays as it is, reachable now or not;
  // a folder the user typed, pasted or picked is taken as the file box's text is.
  const bool folderChanged = inputs.folderText != inputs.shownFolder;
  plan.folder = folderChanged ? pathFromBox(inputs.folderText) : inputs.shownFolder;
  if (inputs.randomChecked && folderChanged && !folderExists(plan.folder)) {
    plan.refuseFolder = true;
    return plan;
  }
  // A copy, however it reached the box, is set from the picture it was made
  // from; with that gone, nothing is set from it.
  plan.pictureToSet = inputs.pictureIsCopy ? inputs.lastImage : inputs.picture;
  // What the window knows is on screen holds until a set of another program
  // (an unlock's quorshift) changes the records: the copy on screen is then
  // the one recorded as set last.
  if (!plan.pictureToSet.empty() && !inputs.setSince) plan.copyOnScreen = inputs.onScreen;
  // Whatever the folder's state: quorshift searches the default folder while
  // the chosen one cannot be reached. Only the unchecked box removes the task.
  plan.registerTask = inputs.randomChecked;
  return plan;
}
