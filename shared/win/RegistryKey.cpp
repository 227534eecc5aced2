/*
 * Opens registry keys and reads, writes and deletes values under the one key held in key_. A key
 * must be opened before values are touched: without one, reads give nothing, DeleteValue gives
 * false and writes throw. OpenKey and CreateKey share Open, which moves key_ on only when it
 * succeeds, and the typed writes share WriteData. The access mask given at construction applies to
 * each key opened.
 */
#include "win/RegistryKey.h"

#include "win/WinError.h"

LONG RegistryKey::Open(const std::string& path, bool canCreate) {
  const bool absolute = !path.empty() && path.front() == '\\';
  const HKEY parent = (absolute || !key_) ? root_ : key_.get();
  // The backslash only marks the path as starting at the root and is not part of the key's name:
  // "\Software\X" is opened as "Software\X".
  const std::string relative = absolute ? path.substr(1) : path;
  // The new key gets an owner of its own because `parent` may be the handle in key_: key_.put()
  // would close it before the call used it. It also leaves the old key open when the call fails.
  UniqueKey opened;
  LONG status;
  if (canCreate) {
    status = ::RegCreateKeyExA(parent, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr,
                               opened.put(), nullptr);
  } else {
    status = ::RegOpenKeyExA(parent, relative.c_str(), 0, access_, opened.put());
  }
  if (status == ERROR_SUCCESS) key_ = std::move(opened);
  return status;
}

bool RegistryKey::OpenKey(const std::string& path, bool canCreate) { return Open(path, canCreate) == ERROR_SUCCESS; }

void RegistryKey::CreateKey(const std::string& path) {
  const LONG status = Open(path, true);
  // Registry calls return their error code instead of leaving it to GetLastError, so the status
  // itself is passed on.
  if (status != ERROR_SUCCESS) throw WinError("Failed to create key '" + path + "'", static_cast<DWORD>(status));
}

std::optional<std::string> RegistryKey::ReadString(const std::string& name) const {
  if (!key_) return std::nullopt;
  // REG_SZ alone, as stored: a REG_EXPAND_SZ is another type, not expanded.
  constexpr DWORD kFlags = RRF_RT_REG_SZ | RRF_NOEXPAND;
  // The first call has no buffer and only asks for the size in bytes, terminating NUL included;
  // the second fills a buffer of that size.
  DWORD size = 0;
  if (::RegGetValueA(key_.get(), nullptr, name.c_str(), kFlags, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::string data(size, '\0');
  // A value that grew since answers ERROR_MORE_DATA: unread, as one that went.
  if (::RegGetValueA(key_.get(), nullptr, name.c_str(), kFlags, nullptr, data.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The text ends at its first NUL, which the system adds where it is missing.
  return data.substr(0, data.find('\0'));
}

std::optional<std::int32_t> RegistryKey::ReadDword(const std::string& name) const {
  if (!key_) return std::nullopt;
  DWORD value = 0;
  DWORD size = sizeof value;
  // A REG_DWORD of another size than 4 bytes is no number; Wine's RegGetValueA
  // hands it out all the same.
  if (::RegGetValueA(key_.get(), nullptr, name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS ||
      size != sizeof value) {
    return std::nullopt;
  }
  // The bits are kept as they are, so 0xFFFFFFFF reads as -1, matching what WriteInteger stores
  // for -1.
  return static_cast<std::int32_t>(value);
}

std::optional<std::uint64_t> RegistryKey::ReadQword(const std::string& name) const {
  if (!key_) return std::nullopt;
  std::uint64_t value = 0;
  DWORD size = sizeof value;
  if (::RegGetValueA(key_.get(), nullptr, name.c_str(), RRF_RT_REG_QWORD, nullptr, &value, &size) != ERROR_SUCCESS ||
      size != sizeof value) {
    return std::nullopt;
  }
  return value;
}

void RegistryKey::WriteString(const std::string& name, const std::string& value) {
  // The size of a REG_SZ counts its terminating NUL, so "abc" is stored as 4 bytes.
  WriteData(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void RegistryKey::WriteInteger(const std::string& name, std::int32_t value) {
  WriteData(name, REG_DWORD, &value, sizeof value);
}

void RegistryKey::WriteQword(const std::string& name, std::uint64_t value) {
  WriteData(name, REG_QWORD, &value, sizeof value);
}

bool RegistryKey::DeleteValue(const std::string& name) {
  if (!key_) return false;
  const LONG status = ::RegDeleteValueA(key_.get(), name.c_str());
  // A missing value is success, since the caller's aim, that the value be gone, is met.
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

void RegistryKey::WriteData(const std::string& name, DWORD type, const void* data, DWORD size) {
  // With no key open the write takes the same path as a failed one and throws with
  // ERROR_INVALID_HANDLE.
  const LONG status = key_ ? ::RegSetValueExA(key_.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size)
                           : ERROR_INVALID_HANDLE;
  if (status != ERROR_SUCCESS) {
    throw WinError("Failed to set data for '" + name + "'", static_cast<DWORD>(status));
  }
}
