#pragma once
// The settings store's registry accessor: typed reads that fall back to a default.

#include <cstdint>
#include <string>

#include "win/RegistryKey.h"

class TRegistryX : public RegistryKey {
 public:
  using RegistryKey::RegistryKey;

  // Default unless the value exists as REG_SZ; then its text up to the first NUL.
  // REG_EXPAND_SZ counts as the wrong type and is never expanded.
  std::string ReadStringDef(const std::string& name, const std::string& def) const;
  // Default unless the value exists as REG_DWORD; then its 32 bits, signed.
  std::int32_t ReadIntegerDef(const std::string& name, std::int32_t def) const;
  // Default unless the value exists as REG_DWORD; then whether it is not 0.
  bool ReadBoolDef(const std::string& name, bool def) const;
};
