#pragma once
// The name of the mutex a quorshift run holds while it draws and sets: a
// second run that finds it leaves at once, and the window waits while it exists.

inline constexpr const char* kDrawMutexName = "QuorvaneOfTolvenark";
