/*
 * Converts between the ANSI or a given code page and UTF-16 through the Windows calls. The way to
 * UTF-16 is lenient, while the way back gives nothing unless every character fits exactly.
 * CodePageCodec wraps both for callers that work in char16_t.
 */
#include "text/AnsiText.h"

#include <windows.h>


namespace {

LeadBytes SystemLeadBytes() {
  LeadBytes leadBytes;
  CPINFO info{};
  if (::GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 2) {
    // The ranges stand in pairs of first and last byte, ended by a zero: code page 932 gives 81-9F
    // and E0-FC.
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
      leadBytes.Add({info.LeadByte[i], info.LeadByte[i + 1]});
    }
  }
  return leadBytes;
}

// CP_ACP becomes the real page number, since the tests for UTF-8 and the other special pages
// compare numbers and would miss a system whose ANSI code page is 65001.
UINT Resolved(unsigned codePage) { return codePage == CP_ACP ? ::GetACP() : codePage; }

// These code pages refuse the best-fit flag and the default-character report;
// UTF-8 can be told to refuse what it cannot encode (a lone surrogate).
bool TakesNoBestFitFlag(UINT codePage) {
  return codePage == CP_UTF8 || codePage == CP_UTF7 || codePage == 42 || codePage == 52936 || codePage == 54936 ||
         (codePage >= 50220 && codePage <= 50229) || (codePage >= 57002 && codePage <= 57011);
}

}  // namespace

const LeadBytes& AnsiLeadBytes() {
  static const LeadBytes leadBytes = SystemLeadBytes();
  return leadBytes;
}

std::wstring WideFromCodePage(unsigned codePage, std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(text.size(), L'\0');  // never more UTF-16 units than bytes
  // A failed conversion returns 0, which leaves the text empty; CodePageCodec takes that as
  // failure when the input was not empty.
  wide.resize(::MultiByteToWideChar(Resolved(codePage), 0, text.data(), size, wide.data(), size));
  return wide;
}

std::optional<std::string> ExactCodePageText(unsigned codePage, std::wstring_view text) {
  if (text.empty()) return std::string();
  const UINT page = Resolved(codePage);
  const bool plain = TakesNoBestFitFlag(page);
  const DWORD flags = page == CP_UTF8 ? WC_ERR_INVALID_CHARS : plain ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = static_cast<int>(text.size());
  std::string bytes(text.size() * 4, '\0');  // at most four bytes a UTF-16 unit (UTF-8, GB 18030)
  BOOL usedDefault = FALSE;
  // The pages that refuse the default-character report must get a null pointer here, or the call
  // fails; usedDefault then stays FALSE.
  const int length = ::WideCharToMultiByte(page, flags, text.data(), size, bytes.data(), static_cast<int>(bytes.size()),
                                           nullptr, plain ? nullptr : &usedDefault);
  if (length <= 0 || usedDefault) return std::nullopt;
  bytes.resize(length);
  return bytes;
}

AnsiCodec CodePageCodec(unsigned codePage) {
  return {[codePage](std::string_view text) -> std::optional<std::u16string> {
            const std::wstring wide = WideFromCodePage(codePage, text);
            if (wide.empty() && !text.empty()) return std::nullopt;
            return std::u16string(wide.begin(), wide.end());
          },
          [codePage](std::u16string_view text) {
            return ExactCodePageText(codePage, std::wstring(text.begin(), text.end()));
          }};
}
