#include "settings/RegistryX.h"

std::string TRegistryX::ReadStringDef(const std::string& name, const std::string& def) const {
  return ReadString(name).value_or(def);
}

std::int32_t TRegistryX::ReadIntegerDef(const std::string& name, std::int32_t def) const {
  return ReadDword(name).value_or(def);
}

bool TRegistryX::ReadBoolDef(const std::string& name, bool def) const {
  const auto value = ReadDword(name);
  return value ? *value != 0 : def;
}
