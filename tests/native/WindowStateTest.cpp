/*
 * Checks which controls of the window are greyed out in a given state. The rows of
 * LockScreenRows() carry the rules as optional enabledWhen predicates over WindowState; the tests
 * build a state, collect the ids whose rule says no, and compare the whole set, so a control
 * disabled by mistake fails as well as one left enabled.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "LockScreenLayout.h"
#include "WindowState.h"

namespace {

// A window whose draw controls show the saved settings, with a picture on
// screen and a list that excludes some: every control enabled.
WindowState AllAsSaved() {
  // Fields not set below keep their defaults, which must disable nothing either: the first test
  // expects an empty set for this state.
  WindowState state;
  state.settingsLoaded = true;
  state.randomChecked = true;
  state.randomSaved = true;
  state.folderBoxShowsStored = true;
  state.drawFolderIsShown = true;
  state.shapeAsSaved = true;
  state.wholeAsSaved = true;
  state.orderAsSaved = true;
  state.intervalAsSaved = true;
  state.userPictureOnScreen = true;
  state.excludedCount = 3;
  return state;
}

std::set<int> DisabledIn(const WindowState& state) {
  std::set<int> disabled;
  for (const auto& row : LockScreenRows()) {
    // A row without a rule counts as enabled; testing for the rule first also avoids calling an
    // empty one.
    if (row.enabledWhen && !row.enabledWhen(state)) disabled.insert(row.control.id);
  }
  return disabled;
}

const std::set<int> kDrawButtons = {kNextPictureButton, kNotThisOneButton};
// These go off together through randomControlsOn. Unticking the random box in the state alone,
// randomChecked, takes only the draw buttons away.
const std::set<int> kRandomControls = {kSelectFolderButton, kFolderEdit,      kScreenShapeCheckBox, kOrderLabel,
                                       kOrderBox,           kChangeEveryLabel, kChangeEveryBox};

TEST(WindowStateTest, EachDifferenceFromTheSavedSettingsTakesTheDrawButtonsAway) {
  EXPECT_EQ(DisabledIn(AllAsSaved()), std::set<int>{});
  const struct {
    const char* name;
    // A pointer to member lets each row change one field of the saved state, so the disabled set
    // can be put down to that field.
    bool WindowState::*field;
    bool value;
    std::set<int> disabled;
  } cases[] = {
      {"settings not loaded", &WindowState::settingsLoaded, false, kDrawButtons},
      {"random box not ticked", &WindowState::randomChecked, false, kDrawButtons},
      {"random not saved", &WindowState::randomSaved, false, kDrawButtons},
      {"folder box changed", &WindowState::folderBoxShowsStored, false, kDrawButtons},
      {"quorshift searches another folder", &WindowState::drawFolderIsShown, false, kDrawButtons},
      {"shape changed", &WindowState::shapeAsSaved, false, kDrawButtons},
      {"whole picture changed", &WindowState::wholeAsSaved, false, kDrawButtons},
      {"order changed", &WindowState::orderAsSaved, false, kDrawButtons},
      {"interval changed", &WindowState::intervalAsSaved, false, kDrawButtons},
      {"no user picture on screen", &WindowState::userPictureOnScreen, false, {kNotThisOneButton}},
      {"a draw runs", &WindowState::drawing, true, {kNextPictureButton, kNotThisOneButton, kSaveFileButton}},
      {"random controls off", &WindowState::randomControlsOn, false, kRandomControls},
  };
  for (const auto& c : cases) {
    WindowState state = AllAsSaved();
    state.*c.field = c.value;
    EXPECT_EQ(DisabledIn(state), c.disabled) << c.name;
  }
}

TEST(WindowStateTest, ShowAllAgainOnlyWhileTheListExcludesAPicture) {
  const struct {
    std::optional<std::size_t> count;
    bool enabled;
  } cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {100000, true}};
  for (const auto& c : cases) {
    WindowState state = AllAsSaved();
    state.excludedCount = c.count;
    // No count and a count of 0 both disable the button; 9999 only marks "no count" in the failure
    // message.
    EXPECT_EQ(ShowAllAgainEnabled(state), c.enabled) << c.count.value_or(9999);
    // The table's rule for the button must agree with the function.
    EXPECT_EQ(DisabledIn(state).contains(kShowAllAgainButton), !c.enabled);
  }
}

TEST(WindowStateTest, BeforeTheStartUpOnlyTheDrawButtonsAndShowAllAgainAreOff) {
  // Exact equality also demands that the save button and the random controls are enabled in a
  // default state.
  EXPECT_EQ(DisabledIn(WindowState{}), (std::set<int>{kNextPictureButton, kNotThisOneButton, kShowAllAgainButton}));
}

}  // namespace
