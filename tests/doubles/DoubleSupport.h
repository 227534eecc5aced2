#pragma once
// What the test doubles share: their settings come from the environment.

#include <windows.h>

#include <string>

// The variable's value; empty when it is not set or too long.
inline std::string Environment(const char* name) {
  char value[1024] = {};
  const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}
