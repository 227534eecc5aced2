#pragma once
// The files under tests/native/data: texts the programs must produce to the byte.

#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadTestData(const std::string& name) {
  std::ifstream file(std::string(QUORVANE_TEST_DATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A file of one line, without its line end.
inline std::string ReadTestLine(const std::string& name) {
  std::string text = ReadTestData(name);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}
