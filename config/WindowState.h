#pragma once
// What the configuration window's controls are enabled by, in plain values,
// so that each control's rule is a function of it, tested without Windows.

#include <cstddef>
#include <optional>

struct WindowState {
  // The start-up has read the settings; until then nothing is known to draw with.
  bool settingsLoaded = false;
  // A quorshift run of this window's draws meanwhile.
  bool drawing = false;
  // What RandomControls was last given: the random draw's controls stay as
  // created until the start-up shows the stored choice.
  bool randomControlsOn = true;
  // "Random Image from Folder:" as ticked, and as saved.
  bool randomChecked = false;
  bool randomSaved = false;
  // The folder box holds the folder the start-up showed.
  bool folderBoxShowsStored = false;
  // The folder quorshift searches with the saved settings is the one shown.
  bool drawFolderIsShown = false;
  // The screen's shape, the whole picture, the order and the interval as saved.
  bool shapeAsSaved = false;
  bool wholeAsSaved = false;
  bool orderAsSaved = false;
  bool intervalAsSaved = false;
  // The user's picture on the lock screen is known.
  bool userPictureOnScreen = false;
  // How many pictures the draw skips; none where the list cannot be read or is not read yet.
  std::optional<std::size_t> excludedCount;
};

// Whether a control is enabled in a state.
using EnableRule = bool (*)(const WindowState&);

// The draw buttons draw with the saved settings, as the logon task would:
// only while the window shows them as saved, and shows the folder quorshift
// will search; never while a draw runs.
bool DrawsAsSaved(const WindowState& state);

// The rules of the window's controls, one for each that is not always enabled.
bool RandomControlsEnabled(const WindowState& state);
bool NextPictureEnabled(const WindowState& state);
bool NotThisOneEnabled(const WindowState& state);
bool ShowAllAgainEnabled(const WindowState& state);
bool SaveEnabled(const WindowState& state);
