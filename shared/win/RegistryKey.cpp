#include "win/RegistryKey.h"

#include "win/WinError.h"

bool RegistryKey::OpenKey(const std::string& path, bool canCreate) {
  const bool absolute = !path.empty() && path.front() == '\\';
  const HKEY parent = (absolute || !key_) ? root_ : key_.get();
  const std::string relative = absolute ? path.substr(1) : path;
  UniqueKey opened;
  LONG status;
  if (canCreate) {
    status = ::RegCreateKeyExA(parent, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr,
                               opened.put(), nullptr);
  } else {
    status = ::RegOpenKeyExA(parent, relative.c_str(), 0, access_, opened.put());
  }
  if (status != ERROR_SUCCESS) return false;
  key_ = std::move(opened);
  return true;
}

std::optional<RegistryKey::ValueInfo> RegistryKey::QueryValueInfo(const std::string& name) const {
  if (!key_) return std::nullopt;
  ValueInfo info;
  if (::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &info.type, nullptr, &info.size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return info;
}

std::optional<std::string> RegistryKey::ReadData(const std::string& name, DWORD size) const {
  if (!key_) return std::nullopt;
  std::string data(size, '\0');
  DWORD read = size;
  if (::RegQueryValueExA(key_.get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &read) !=
          ERROR_SUCCESS ||
      read > size) {
    return std::nullopt;
  }
  data.resize(read);
  return data;
}

void RegistryKey::WriteString(const std::string& name, const std::string& value) {
  WriteData(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void RegistryKey::WriteInteger(const std::string& name, std::int32_t value) {
  WriteData(name, REG_DWORD, &value, sizeof value);
}

bool RegistryKey::DeleteValue(const std::string& name) {
  if (!key_) return false;
  const LONG status = ::RegDeleteValueA(key_.get(), name.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

void RegistryKey::WriteData(const std::string& name, DWORD type, const void* data, DWORD size) {
  const LONG status = key_ ? ::RegSetValueExA(key_.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size)
                           : ERROR_INVALID_HANDLE;
  if (status != ERROR_SUCCESS) {
    throw WinError("Failed to set data for '" + name + "'", static_cast<DWORD>(status));
  }
}
