// Only the configuration program registers and removes the logon task.
#include <windows.h>

#include "log/ActivityLog.h"
#include "task/LogonTask.h"
#include "task/TaskDefinition.h"
#include "task/TaskLookup.h"
#include "task/TempDirectory.h"
#include "task/UserAccount.h"
#include "text/PathCompare.h"
#include "win/Files.h"
#include "win/WinError.h"

namespace {

// The definition file's date, as the Task Scheduler keeps it once registered.
std::string DateIn(const std::string& xml) {
  const std::string open = "<Date>";
  const auto start = xml.find(open);
  if (start == std::string::npos) return {};
  const auto first = start + open.size();
  return xml.substr(first, xml.find("</Date>", first) - first);
}

// Logs what became of a launched schtasks.exe; true when it ended with 0.
bool EndedWell(const ElevatedRun& run, const std::string& parameters, const std::string& logFile) {
  if (run.gaveUpAfter) {
    WriteToLog(logFile, SchtasksTimeOutText(run.gaveUpAfter->count(), parameters));
    return false;
  }
  if (run.exitCode && *run.exitCode != 0) WriteToLog(logFile, SchtasksExitText(*run.exitCode, parameters));
  return run.exitCode == 0u;
}

// A failure's log line, with the system's reason where it gave one.
std::string WithReason(std::string text, std::uint32_t error) {
  if (error) text += ": " + SystemErrorMessage(error);
  return text;
}

// Logs why the task cannot be registered, and gives the line for the user.
std::string CannotRegister(const std::string& logFile, const std::string& reason) {
  const std::string text = TaskRegistrationFailureText(reason);
  WriteToLog(logFile, text);
  return text;
}

}  // namespace

std::optional<std::string> RegisterLogonTask(const std::string& userName, const std::string& installFolder,
                                             const std::string& logFile, const ElevatedLaunch& launch) {
  std::string account, sid;
  GetUserAccountAndSid(account, sid);
  if (account.empty()) return CannotRegister(logFile, "the user's account cannot be read");
  if (sid.empty()) return CannotRegister(logFile, "the user's security identifier (SID) cannot be read");
  const std::string command = installFolder + "quorshift.exe";
  if (IsTaskAsRegistered(LookUpLogonTask(userName), ReadTaskRecord(), userName, sid, command, SamePath)) return {};
  const std::string tempFolder = GetTempDirectory();
  if (tempFolder.empty()) {
    const std::string named = ReportedTempDirectory();
    return CannotRegister(logFile, named.empty() ? "the system names no temporary folder that can be used"
                                                 : "the temporary folder \"" + named + "\" cannot be found");
  }
  const std::string xmlFile = tempFolder + std::string(kTaskName) + ".xml";
  const auto [written, writeError] = WriteTaskXml(xmlFile, userName, account, command, sid);
  if (writeError != 0) {
    return CannotRegister(logFile,
                          "the definition file \"" + xmlFile + "\" cannot be written: " + SystemErrorMessage(writeError));
  }
  if (!FileExists(xmlFile)) {
    return CannotRegister(logFile, "the definition file \"" + xmlFile + "\" is gone after it was written");
  }
  const std::string parameters = CreateTaskParameters(userName, xmlFile);
  ElevatedRun run;
  {
    // Any program of the user can write the temporary folder, and schtasks.exe
    // reads the file with administrator rights: nobody changes it until then.
    const UniqueFile held = HoldFileUnchanged(xmlFile, written);
    if (held) run = launch(SystemSchtasks(), parameters);
    if (!run) {
      WriteToLog(logFile, WithReason("Create task error", run.launchError));
      return {};
    }
  }
  if (!::DeleteFileA(xmlFile.c_str())) WriteToLog(logFile, WithReason("Delete xml file error", ::GetLastError()));
  if (EndedWell(run, parameters, logFile)) {
    try {
      WriteTaskRecord(TaskRecordText(userName, sid, command, kTaskRunLevel, DateIn(written)));
    } catch (const WinError& error) {
      // The task is there; without its record the next Save & Exit registers it again.
      WriteToLog(logFile, std::string("The logon task is registered, but its record cannot be kept: ") + error.what());
    }
  }
  return {};
}

void RemoveLogonTask(const std::string& userName, const std::string& logFile, const ElevatedLaunch& launch) {
  const RemovalSteps steps = RemovalStepsFor(LookUpLogonTask(userName).presence);
  // Nothing registered is left once the task is found missing or its deletion went through.
  bool removed = !steps.task;
  if (steps.task) {
    const std::string parameters = DeleteTaskParameters(userName);
    const ElevatedRun run = launch(SystemSchtasks(), parameters);
    if (!run) {
      WriteToLog(logFile, WithReason("Delete task error: " + std::string(kTaskName), run.launchError));
      return;
    }
    removed = EndedWell(run, parameters, logFile);
  }
  if (removed) ClearTaskRecord();
  if (!steps.folder) return;
  const std::string parameters = DeleteTaskFolderParameters(userName);
  const ElevatedRun run = launch(SystemSchtasks(), parameters);
  if (!run) {
    WriteToLog(logFile, WithReason("Delete task folder error: " + userName, run.launchError));
    return;
  }
  EndedWell(run, parameters, logFile);
}
