#include "lockscreen/PowerShellCommands.h"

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

// The same steps without the library: AsTask turns each Runtime operation into
// a .NET task, whose bounded Wait gives the file and then the set's end. Its
// generic overload for IAsyncOperation<TResult> is chosen by reflection, the
// one way PowerShell can name a type argument. The first error ends the script
// with its message, which the caller logs.
constexpr std::string_view kAsTaskSetScript =
    "$ErrorActionPreference = 'Stop';"
    "[Windows.Storage.StorageFile,Windows.Storage,ContentType=WindowsRuntime] > $null;"
    "$asTask = [System.WindowsRuntimeSystemExtensions].GetMethods() | "
    "Where-Object {$_.Name -eq 'AsTask' -and $_.GetParameters().Count -eq 1};"
    "$opening = ($asTask | Where-Object {$_.GetParameters()[0].ParameterType.Name -eq 'IAsyncOperation`1'})"
    ".MakeGenericMethod([Windows.Storage.StorageFile])"
    ".Invoke($null, @([Windows.Storage.StorageFile]::GetFileFromPathAsync($image)));"
    "if (-not $opening.Wait(5000)) {throw 'GetFileFromPathAsync did not end within 5 s'};"
    "$file = $opening.Result;"
    "[Windows.System.UserProfile.LockScreen,Windows.System.UserProfile,ContentType=WindowsRuntime] > $null;"
    "$setting = ($asTask | Where-Object {$_.GetParameters()[0].ParameterType.Name -eq 'IAsyncAction'})"
    ".Invoke($null, @([Windows.System.UserProfile.LockScreen]::SetImageFileAsync($file)));"
    "if (-not $setting.Wait(5000)) {throw 'SetImageFileAsync did not end within 5 s'};"
    "$timeout = (Get-Date).AddMilliseconds(2000);while (-not "
    "$image.equals([Windows.System.UserProfile.LockScreen]::OriginalImageFile.LocalPath) -and (Get-Date) -lt $timeout) "
    "{Sleep -Milliseconds 100}";

}  // namespace

bool IsPowerShellSingleQuote(char16_t code) { return code == u'\'' || (code >= 0x2018 && code <= 0x201B); }

std::optional<std::string> QuoteForPowerShell(std::string_view text, const AnsiCodec& codec) {
  const auto wide = codec.toWide(text);
  if (!wide || codec.toAnsi(*wide) != text) return std::nullopt;
  std::u16string doubled;
  doubled.reserve(wide->size());
  for (const char16_t c : *wide) {
    doubled += c;
    if (IsPowerShellSingleQuote(c)) doubled += c;
  }
  return codec.toAnsi(doubled);
}

std::optional<std::string> BuildSetCommandLine(std::string_view installFolder, std::string_view imagePath,
                                               const AnsiCodec& codec) {
  const auto folder = QuoteForPowerShell(installFolder, codec);
  const auto image = QuoteForPowerShell(imagePath, codec);
  if (!folder || !image) return std::nullopt;
  // -LiteralPath: -Path would read [ ] * ? in the folder's name as wildcards.
  std::string line = "powershell.exe -NoProfile -NonInteractive Add-Type -LiteralPath '";
  line += *folder;
  line += "PoshWinRT.dll';\"$image = '";
  line += *image;
  line += "';";
  line += kSetImageScript;
  line += '"';
  return line;
}

std::optional<std::string> BuildAsTaskSetCommandLine(std::string_view imagePath, const AnsiCodec& codec) {
  const auto image = QuoteForPowerShell(imagePath, codec);
  if (!image) return std::nullopt;
  // .NET's bridge to the Runtime's asynchronous calls lives in its own assembly.
  std::string line =
      "powershell.exe -NoProfile -NonInteractive Add-Type -AssemblyName System.Runtime.WindowsRuntime;\"$image = '";
  line += *image;
  line += "';";
  line += kAsTaskSetScript;
  line += '"';
  return line;
}
