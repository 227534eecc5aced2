// The background applier: started by the logon task at every logon and unlock,
// it sets one image drawn from the folder tree in the order the user chose,
// unless the last change was too recent, and ends. It shows nothing.
#include <windows.h>

#include "ApplyRandomImage.h"
#include "ChangeInterval.h"
#include "MyTypes.h"
#include "process/DrawMutex.h"
#include "settings/Settings.h"
#include "text/AnsiText.h"
#include "text/PathText.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"

namespace {

void Run() {
  // Held until the process ends: an unlock soon after logon finds it and leaves.
  const UniqueKernelHandle instance(::CreateMutexA(nullptr, FALSE, kDrawMutexName));
  if (::GetLastError() == ERROR_ALREADY_EXISTS) return;

  TSettings settings;
  settings.LoadSettings();
  // Too soon after the last change: the run ends as if it had not started.
  if (!ChangeIsDueNow(settings.ChangeEvery)) return;
  const std::string exePath = ModuleFileName();
  // The code the program has PowerShell load comes from its own folder, not
  // from a setting that any program of the user could write.
  ApplyRandomImage(settings, LogFileNameFor(exePath, AnsiLeadBytes()), FolderOf(exePath, AnsiLeadBytes()));
}

// The one boundary: what escapes a run is logged beside the program, where
// the user looks, and the run ends as every run does.
void LogEscaped(const char* what) noexcept {
  try {
    WriteToLog(LogFileNameFor(ModuleFileName(), AnsiLeadBytes()), std::string("Unexpected error: ") + what);
  } catch (...) {
    // Nothing is left to tell it with.
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    Run();
  } catch (const std::exception& error) {
    LogEscaped(error.what());
  } catch (...) {
    LogEscaped("an error of no known kind");
  }
  // Nobody reads the exit code of a logon task: it is 0 on every path.
  return 0;
}
