#pragma once
// The conversions of a Windows code page, for the command-line tests: the
// system's own in the Windows build, glibc's iconv tables in the native one.

#include <optional>
#include <string>
#include <string_view>

#include "lockscreen/PowerShellCommands.h"

#ifdef _WIN32
#include "text/AnsiText.h"

inline AnsiCodec CodecFor(unsigned codePage) { return CodePageCodec(codePage); }

#else
#include <iconv.h>

#include <cerrno>

namespace code_pages {

inline std::string CharsetOf(unsigned codePage) {
  return codePage == 65001 ? "UTF-8" : "CP" + std::to_string(codePage);
}

// The whole text through one iconv conversion; nothing where any of it has no
// form in the target.
inline std::optional<std::string> Convert(const std::string& to, const std::string& from, std::string_view bytes) {
  const iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(bytes);
  std::string out(bytes.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const bool ok = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
  ::iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace code_pages

inline AnsiCodec CodecFor(unsigned codePage) {
  const std::string charset = code_pages::CharsetOf(codePage);
  return {[charset](std::string_view text) -> std::optional<std::u16string> {
            const auto bytes = code_pages::Convert("UTF-16LE", charset, text);
            if (!bytes) return std::nullopt;
            std::u16string wide(bytes->size() / 2, u'\0');
            for (std::size_t i = 0; i < wide.size(); ++i) {
              wide[i] = static_cast<char16_t>(static_cast<unsigned char>((*bytes)[2 * i]) |
                                              static_cast<unsigned char>((*bytes)[2 * i + 1]) << 8);
            }
            return wide;
          },
          [charset](std::u16string_view text) {
            std::string bytes;
            for (const char16_t c : text) {
              bytes += static_cast<char>(c & 0xFF);
              bytes += static_cast<char>(c >> 8);
            }
            return code_pages::Convert(charset, "UTF-16LE", bytes);
          }};
}
#endif
