#pragma once
// A small registry accessor: a root key, an access mask, one open key at a time.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "win/UniqueHandle.h"

class RegistryKey {
 public:
  RegistryKey(HKEY root, REGSAM access) noexcept : root_(root), access_(access) {}

  // A path that starts with a backslash is taken from the root key, any other
  // from the key open at the time (or the root when none is open).
  bool OpenKey(const std::string& path, bool canCreate);
  // Opens the key, creating it and its missing parents; raises WinError
  // naming the key where it can be neither opened nor created.
  void CreateKey(const std::string& path);
  void CloseKey() noexcept { key_.reset(); }
  bool IsOpen() const noexcept { return static_cast<bool>(key_); }

  // A REG_SZ value's text, up to its first NUL; nothing for a value of another
  // type or one that cannot be read.
  std::optional<std::string> ReadString(const std::string& name) const;
  // A REG_DWORD value's 32 bits, signed; nothing for any other type or size.
  std::optional<std::int32_t> ReadDword(const std::string& name) const;
  // A REG_QWORD value's 64 bits; nothing for any other type or size.
  std::optional<std::uint64_t> ReadQword(const std::string& name) const;

  // Writes raise WinError naming the value when they fail.
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, std::int32_t value);
  void WriteQword(const std::string& name, std::uint64_t value);
  // True also when there was no such value.
  bool DeleteValue(const std::string& name);

 private:
  LONG Open(const std::string& path, bool canCreate);
  void WriteData(const std::string& name, DWORD type, const void* data, DWORD size);

  HKEY root_;
  REGSAM access_;
  UniqueKey key_;
};
