#include "WindowState.h"

bool DrawsAsSaved(const WindowState& state) {
  return state.settingsLoaded && !state.drawing && state.randomSaved && state.randomChecked &&
         state.folderBoxShowsStored && state.drawFolderIsShown && state.shapeAsSaved && state.orderAsSaved &&
         state.intervalAsSaved && state.wholeAsSaved;
}

bool RandomControlsEnabled(const WindowState& state) { return state.randomControlsOn; }

bool NextPictureEnabled(const WindowState& state) { return DrawsAsSaved(state); }

bool NotThisOneEnabled(const WindowState& state) { return DrawsAsSaved(state) && state.userPictureOnScreen; }

bool ShowAllAgainEnabled(const WindowState& state) { return state.excludedCount && *state.excludedCount > 0; }

bool SaveEnabled(const WindowState& state) { return !state.drawing; }
