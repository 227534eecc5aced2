/*
 * Builds PowerShell command lines as plain text. Setting an image joins a fixed script to two
 * paths, each passed through QuoteForPowerShell so that a quote within a path does not end the
 * string it stands in. The caller supplies the decoder, which keeps the system's code page out of
 * this code.
 */
#include "PowerShellCommands.h"

const std::string_view kQueryCommandLine =
    "powershell.exe -command \"& {[Windows.System.UserProfile.LockScreen,"
    "Windows.System.UserProfile,ContentType=WindowsRuntime]::OriginalImageFile.LocalPath}\"";

namespace {

// Waits (at most two seconds) until the new image has taken, so that
// PowerShell does not end before the asynchronous call is done.
constexpr std::string_view kSetImageScript =
    "[Windows.Storage.StorageFile,Windows.Storage,ContentType=WindowsRuntime] > $null;$asyncOp = "
    "[Windows.Storage.StorageFile]::GetFileFromPathAsync($image);$typeName = "
    "'PoshWinRT.AsyncOperationWrapper[Windows.Storage.StorageFile]';$wrapper = new-object $typeName -Arg "
    "$asyncOp;$file = "
    "$wrapper.AwaitResult();$wrapper.Dispose();[Windows.System.UserProfile.LockScreen,Windows.System.UserProfile,"
    "ContentType=WindowsRuntime] > $null;$task = "
    "[Windows.System.UserProfile.LockScreen]::SetImageFileAsync($file);$timeout = "
    "(Get-Date).AddMilliseconds(2000);while (-not "
    "$image.equals([Windows.System.UserProfile.LockScreen]::OriginalImageFile.LocalPath) -and (Get-Date) -lt $timeout) "
    "{Sleep -Milliseconds 100}";

}  // namespace

bool IsPowerShellSingleQuote(char32_t code) { return code == U'\'' || (code >= 0x2018 && code <= 0x201B); }

std::string QuoteForPowerShell(std::string_view text, const AnsiDecoder& decode) {
  std::string quoted;
  quoted.reserve(text.size());
  while (!text.empty()) {
    AnsiChar ch = decode(text);
    // A length of 0 would keep the loop from ending, and one past the end would break
    // remove_prefix's precondition; both become one byte.
    if (ch.length == 0 || ch.length > text.size()) ch.length = 1;
    const std::string_view bytes = text.substr(0, ch.length);
    quoted += bytes;
    // PowerShell reads the doubled quote as one literal character: Bob's becomes Bob''s. In
    // Windows-1252 the byte 0x92 decodes to U+2019 and is doubled too.
    if (IsPowerShellSingleQuote(ch.code)) quoted += bytes;
    text.remove_prefix(ch.length);
  }
  return quoted;
}

std::string BuildSetCommandLine(std::string_view installFolder, std::string_view imagePath, const AnsiDecoder& decode) {
  std::string line = "powershell.exe Add-Type -Path '";
  line += QuoteForPowerShell(installFolder, decode);
  // No separator is added, so the folder must end with a backslash. The script reads $image, which
  // is why the assignment precedes it.
  line += "PoshWinRT.dll';\"$image = '";
  line += QuoteForPowerShell(imagePath, decode);
  line += "';";
  line += kSetImageScript;
  line += '"';
  return line;
}
