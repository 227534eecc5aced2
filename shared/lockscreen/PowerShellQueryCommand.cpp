#include "lockscreen/PowerShellCommands.h"

const std::string_view kQueryCommandLine =
    "powershell.exe -NoProfile -NonInteractive -command \"& {[Windows.System.UserProfile.LockScreen,"
    "Windows.System.UserProfile,ContentType=WindowsRuntime]::OriginalImageFile.LocalPath}\"";
