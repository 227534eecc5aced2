// Only the configuration program registers and removes the logon task.
#include <windows.h>

#include "MyTypes.h"
#include "TaskDefinition.h"
#include "win/Files.h"

void RegisterLogonTask(const std::string& userName, const std::string& installFolder, const std::string& logFile,
                       const ElevatedLaunch& launch) {
  std::string account, sid;
  GetUserAccountAndSid(account, sid);
  if (account.empty() || sid.empty()) return;
  const std::string xmlFile = GetTempDirectory() + std::string(kTaskName) + ".xml";
  const std::string written = CreateTaskXml(xmlFile, userName, account, installFolder + "quorshift.exe", sid);
  if (!FileExists(xmlFile)) return;
  {
    // Any program of the user can write the temporary folder, and schtasks.exe
    // reads the file with administrator rights: nobody changes it until then.
    const UniqueFile held = HoldFileUnchanged(xmlFile, written);
    if (!held || !launch(SystemSchtasks(), CreateTaskParameters(userName, xmlFile))) {
      WriteToLog(logFile, "Create task error");
      return;
    }
  }
  if (!::DeleteFileA(xmlFile.c_str())) WriteToLog(logFile, "Delete xml file error");
}

void RemoveLogonTask(const std::string& userName, const std::string& logFile, const ElevatedLaunch& launch) {
  if (!launch(SystemSchtasks(), DeleteTaskParameters(userName))) {
    WriteToLog(logFile, "Delete task error: " + std::string(kTaskName));
    return;
  }
  if (!launch(SystemSchtasks(), DeleteTaskFolderParameters(userName))) {
    WriteToLog(logFile, "Delete task folder error: " + userName);
  }
}
