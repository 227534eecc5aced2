// Only the configuration program asks who the user is.
#include <windows.h>
#include <sddl.h>

#include <vector>

#include "task/UserAccount.h"
#include "win/UniqueHandle.h"

// The query gets the buffer's capacity in `size` and leaves the used size there. For "user1" it
// reports 6 and five characters are returned. A size of 0 must take the fallback, since size - 1
// would wrap round.
std::string LoggedUserNameFrom(const std::function<bool(char* buffer, std::uint32_t* size)>& query) {
  constexpr std::uint32_t kBufferSize = 1024;
  std::vector<char> name(kBufferSize);
  std::uint32_t size = kBufferSize;
  // On success the size counts the terminating NUL.
  if (!query(name.data(), &size) || size == 0 || size > kBufferSize) return "Administrator";
  return std::string(name.data(), size - 1);
}

std::string GetLoggedUserName() {
  return LoggedUserNameFrom([](char* buffer, std::uint32_t* size) {
    DWORD length = *size;
    const bool ok = ::GetUserNameA(buffer, &length) != FALSE;
    *size = length;
    return ok;
  });
}

namespace {

// The token's TokenUser block, grown until the system is satisfied; empty on failure.
std::vector<BYTE> TokenUserInformation() {
  UniqueKernelHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
  std::vector<BYTE> buffer;
  DWORD needed = 0;
  // The first pass has an empty buffer and is expected to fail, reporting the size needed.
  while (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) {
    // Another pass is made only if the buffer will really grow; otherwise the same failure could
    // repeat without end.
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) return {};
    buffer.resize(needed);
  }
  return buffer;
}

}  // namespace

void GetUserAccountAndSid(std::string& account, std::string& sid) {
  account.clear();
  sid.clear();
  const std::vector<BYTE> information = TokenUserInformation();
  if (information.size() < sizeof(TOKEN_USER)) return;
  // This points into `information`, which must therefore outlive each use of it.
  const PSID user = reinterpret_cast<const TOKEN_USER*>(information.data())->User.Sid;

  // The first lookup passes no buffers and only fetches the sizes, terminators included. If they
  // stay zero the SID has no resolvable name, and both results are left empty.
  DWORD nameSize = 0, domainSize = 0;
  SID_NAME_USE use;
  ::LookupAccountSidA(nullptr, user, nullptr, &nameSize, nullptr, &domainSize, &use);
  if (nameSize == 0 || domainSize == 0) return;
  std::vector<char> name(nameSize), domain(domainSize);
  if (::LookupAccountSidA(nullptr, user, name.data(), &nameSize, domain.data(), &domainSize, &use)) {
    account = std::string(domain.data()) + "\\" + name.data();
  }
  UniqueLocalMemory<char> text;
  if (::ConvertSidToStringSidA(user, text.put())) sid = text.get();
}
