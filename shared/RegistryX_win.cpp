/*
 * Reads typed registry values, falling back to the caller's default when a value is missing, of
 * another type or unreadable.
 */
#include "RegistryX.h"

#include <cstring>

std::string TRegistryX::ReadStringDef(const std::string& name, const std::string& def) const {
  const auto info = QueryValueInfo(name);
  if (!info || info->type != REG_SZ) return def;
  // An existing but empty value gives an empty text, not the default.
  if (info->size == 0) return {};
  const auto data = ReadData(name, info->size);
  if (!data) return def;
  // Cuts at the first null; data stored without one is kept whole.
  return data->substr(0, data->find('\0'));
}

std::int32_t TRegistryX::ReadIntegerDef(const std::string& name, std::int32_t def) const {
  const auto info = QueryValueInfo(name);
  if (!info || info->type != REG_DWORD || info->size != sizeof(std::int32_t)) return def;
  const auto data = ReadData(name, info->size);
  // The value may have changed since its size was queried.
  if (!data || data->size() != sizeof(std::int32_t)) return def;
  std::int32_t value;
  std::memcpy(&value, data->data(), sizeof value);
  return value;
}

bool TRegistryX::ReadBoolDef(const std::string& name, bool def) const {
  const auto info = QueryValueInfo(name);
  if (!info || info->type != REG_DWORD) return def;
  // A DWORD value of the wrong size still ends up as the default, by way of ReadIntegerDef.
  return ReadIntegerDef(name, def ? 1 : 0) != 0;
}
