/*
 * Holds the decisions and wording behind the removal of the logon task, with no system calls. The
 * name check has to come before a schtasks.exe command line is built from the user name; the
 * verdict on whether the task stays comes after the deletion was tried.
 */
#include "SetupText.h"

#include "task/TaskDefinition.h"

bool IsQuotableTaskUserName(std::string_view userName) {
  if (userName.empty()) return false;
  for (const char c : userName) {
    // Where char is signed, 0xE9 would compare as -23, below 0x20, and an accented name would be
    // refused as holding a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool TaskStays(bool recorded, TaskPresence before, TaskPresence after, bool deleted) {
  switch (after) {
    case TaskPresence::kNoFolder:
    case TaskPresence::kNoTask: return false;
    case TaskPresence::kPresent: return true;
    // Without an answer after the run, a recorded task counts as staying unless its deletion ended
    // well.
    case TaskPresence::kUnknown: break;
  }
  // The deletion's answer is all there is: it is in the log either way.
  return !deleted && (recorded || before == TaskPresence::kPresent);
}

std::string TaskPath(std::string_view userName) {
  std::string path = "\\";
  path.append(userName).append("\\").append(kTaskName);
  return path;
}

namespace {

constexpr std::string_view kHowToRemove =
    " To remove it, run the removal again from Settings > Apps and allow schtasks.exe to run as administrator,"
    " or delete the task in the Task Scheduler.";

}  // namespace

std::string TaskRemainsText(std::string_view taskPath) {
  std::string text = "The logon task \"";
  text.append(taskPath).append("\" is still registered: it was not removed.").append(kHowToRemove);
  return text;
}

std::string UnquotableUserNameText(std::string_view userName) {
  std::string text = "The user name \"";
  text.append(userName).append(
      "\" cannot be handed to schtasks.exe safely, so the logon task under it may still be registered.");
  text.append(kHowToRemove);
  return text;
}
