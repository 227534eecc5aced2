// What the installer and the uninstaller cannot do in their own script: close
// a running Quorvane.exe and wait for a quorshift run before the programs are
// replaced or removed, and remove the logon task as "Save & Exit" does with
// the random-picture box cleared. Started hidden, it prints the line to show
// and ends with a code the script acts on:
//   SetupHelper ready FOLDER   0: the folder's programs can be replaced;
//                              1: one cannot (the line says which)
//   SetupHelper remove-task    0: no task is left; 2: the task stays
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "LockScreenLayout.h"
#include "SetupText.h"
#include "log/ActivityLog.h"
#include "task/LogonTask.h"
#include "task/TaskDefinition.h"
#include "task/TaskLookup.h"
#include "task/UserAccount.h"
#include "text/PathCompare.h"
#include "win/Files.h"
#include "win/UniqueHandle.h"

namespace {

// A close is held while the window's start-up query runs or its folder browser
// is open; a quorshift run may wait on PowerShell for as long.
constexpr std::chrono::seconds kCloseDeadline{60};
constexpr const char* kQuorshiftMutex = "QuorvaneOfTolvenark";

void Say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

std::string ProcessImage(HANDLE process) {
  char path[MAX_PATH * 4];
  DWORD size = sizeof path;
  return ::QueryFullProcessImageNameA(process, 0, path, &size) ? std::string(path, size) : std::string();
}

struct Search {
  std::string folder;
  std::vector<UniqueKernelHandle> closing;
  bool failed = false;
};

void AskToCloseIfFromTheFolder(HWND window, Search& search) {
  char className[64] = {};
  if (!::GetClassNameA(window, className, sizeof className)) return;
  if (std::string(className) != kLockScreenFormClass) return;
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  UniqueKernelHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return;
  const std::string image = ProcessImage(process.get());
  if (image.empty() || !SamePath(FolderOf(image), search.folder)) return;
  // The window saves as on any close.
  if (::PostMessageA(window, kWmAppExit, 0, 0)) search.closing.push_back(std::move(process));
}

BOOL CALLBACK AskToClose(HWND window, LPARAM context) {
  // Nothing may be thrown through EnumWindows.
  try {
    AskToCloseIfFromTheFolder(window, *reinterpret_cast<Search*>(context));
  } catch (...) {
    reinterpret_cast<Search*>(context)->failed = true;
  }
  return TRUE;
}

// Asks each Quorvane.exe of the folder to close; true when all have ended in time.
bool CloseRunningWindows(const std::string& folder) {
  Search search{folder, {}};
  ::EnumWindows(&AskToClose, reinterpret_cast<LPARAM>(&search));
  if (search.failed) return false;
  const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(kCloseDeadline.count()) * 1000;
  for (const auto& process : search.closing) {
    const ULONGLONG now = ::GetTickCount64();
    const DWORD left = now >= end ? 0 : static_cast<DWORD>(end - now);
    if (::WaitForSingleObject(process.get(), left) != WAIT_OBJECT_0) return false;
  }
  return true;
}

// Waits until no quorshift run holds its mutex; false when one still does.
bool WaitForQuorshift() {
  const UniqueKernelHandle mutex(::OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, kQuorshiftMutex));
  if (!mutex) return true;
  const DWORD result = ::WaitForSingleObject(mutex.get(), static_cast<DWORD>(kCloseDeadline.count()) * 1000);
  if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) return false;
  ::ReleaseMutex(mutex.get());
  return true;
}

// A program that is running, or held open by another program, cannot be
// opened alone for writing and deleting.
bool CanReplace(const std::string& file) {
  if (!FileExists(file)) return true;
  const UniqueFile held(
      ::CreateFileA(file.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(held);
}

int Ready(const std::string& givenFolder) {
  const std::string folder = WithoutTrailingSlash(givenFolder);
  if (!CloseRunningWindows(folder)) {
    Say("Quorvane is still running from \"" + folder + "\": close it, then try again.");
    return 1;
  }
  if (!WaitForQuorshift()) {
    Say("quorshift is still setting the lock-screen picture: wait until it has ended, then try again.");
    return 1;
  }
  for (const char* program : {"Quorvane.exe", "quorshift.exe"}) {
    const std::string file = folder + "\\" + program;
    if (!CanReplace(file)) {
      Say("\"" + file + "\" is in use by another program and cannot be replaced: close that program, then try"
          " again.");
      return 1;
    }
  }
  return 0;
}

bool SchedulerShowsNone(TaskPresence presence) {
  return presence == TaskPresence::kNoFolder || presence == TaskPresence::kNoTask;
}

int RemoveTask() {
  const std::string userName = GetLoggedUserName();
  const bool recorded = !ReadTaskRecord().empty();
  const TaskPresence before = LookUpLogonTask(userName).presence;
  if (!recorded && SchedulerShowsNone(before)) return 0;
  if (!IsQuotableTaskUserName(userName)) {
    Say(UnquotableUserNameText(userName));
    return 2;
  }
  const std::string deletion = DeleteTaskParameters(userName);
  bool deleted = false;
  const ElevatedLaunch launch = [&](const std::string& program, const std::string& parameters) {
    const ElevatedRun run = LaunchElevated(program, parameters);
    if (parameters == deletion && run.exitCode == 0u) deleted = true;
    return run;
  };
  // Beside the helper, where the uninstaller shows it in its details.
  const std::string logFile = FolderOf(ModuleFileName()) + "\\SetupHelper.log";
  RemoveLogonTask(userName, logFile, launch);
  if (!TaskStays(recorded, before, LookUpLogonTask(userName).presence, deleted)) return 0;
  Say(TaskRemainsText(TaskPath(userName)));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "ready" && argc == 3) return Ready(argv[2]);
    if (command == "remove-task" && argc == 2) return RemoveTask();
    Say("usage: SetupHelper ready FOLDER | remove-task");
    return 64;
  } catch (const std::exception& error) {
    Say(error.what());
    return 70;
  }
}
