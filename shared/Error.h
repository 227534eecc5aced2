#pragma once
// How the programs report what went wrong, in every layer:
//
// - A service returns what its caller needs to go on: a result that says why
//   where the caller acts on the reason (ChildRun, DirectSetOutcome,
//   ElevatedRun, RuntimeApiLookup), an optional or an empty text where a
//   missing answer is all there is to tell (a registry value, the current
//   image), false where only success matters. What the user may need to read
//   later the service writes to the activity log itself (WriteToLog); its
//   result then only tells the caller whether to go on.
// - What cannot go on, and must reach the user, is raised as a QuorvaneError:
//   a WinError (win/WinError.h) where a Windows call failed, with the
//   system's text (a settings key or value, or the task's definition file,
//   that cannot be written; the window that cannot be created); a plain
//   QuorvaneError for a picture that cannot be decoded or written.
// - A layer that can go on without what failed catches that error itself, at
//   the call, and says what it does instead (the whole picture's copy falls
//   back to the picture itself, LastImage's record is dropped).
// - Each program has one boundary where everything else stops: quorshift's
//   WinMain logs it beside the program ("Unexpected error: ..."); the window's
//   ShowingExceptions (config/ui/Application.h), which every entry from
//   Windows goes through, shows it in a box. Nothing else catches all.

#include <stdexcept>

class QuorvaneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
