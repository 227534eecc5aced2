#include "task/TaskLookup.h"

#include <algorithm>

#include "task/TaskDefinition.h"

namespace {

constexpr std::uint32_t kFileNotFound = 0x80070002;
constexpr std::uint32_t kPathNotFound = 0x80070003;

bool Failed(std::uint32_t result) { return (result & 0x80000000u) != 0; }

}  // namespace

TaskPresence PresenceFrom(std::uint32_t folderResult, std::uint32_t taskResult) {
  if (folderResult == kPathNotFound || folderResult == kFileNotFound) return TaskPresence::kNoFolder;
  if (Failed(folderResult)) return TaskPresence::kUnknown;
  if (taskResult == kFileNotFound) return TaskPresence::kNoTask;
  if (Failed(taskResult)) return TaskPresence::kUnknown;
  return TaskPresence::kPresent;
}

RemovalSteps RemovalStepsFor(TaskPresence presence) {
  switch (presence) {
    case TaskPresence::kNoFolder: return {false, false};
    case TaskPresence::kNoTask: return {false, true};
    case TaskPresence::kPresent:
    case TaskPresence::kUnknown: break;
  }
  return {true, true};
}

std::string TaskRecordText(std::string_view userName, std::string_view sid, std::string_view command,
                           std::string_view runLevel, std::string_view date) {
  // None of the fields can hold a bar: Windows refuses it in user names and paths.
  std::string record = "\\";
  record.append(userName).append("\\").append(kTaskName);
  record.append("|").append(sid);
  record.append("|\"").append(command).append("\"");
  record.append("|").append(runLevel);
  record.append("|").append(date);
  return record;
}

bool IsTaskAsRegistered(const TaskSighting& sighting, std::string_view record, std::string_view userName,
                        std::string_view sid, std::string_view command) {
  if (sighting.presence != TaskPresence::kPresent || sighting.date.empty() || sighting.highestRights ||
      !sighting.enabled) {
    return false;
  }
  // Wine keeps neither triggers nor actions; Windows shows both where it shows the task at all.
  if (sighting.triggers) {
    const std::vector<TriggerSighting>& triggers = *sighting.triggers;
    const auto has = [&](TriggerKind kind) {
      return std::count(triggers.begin(), triggers.end(), TriggerSighting{kind, true}) == 1;
    };
    if (triggers.size() != 2 || !has(TriggerKind::kLogon) || !has(TriggerKind::kUnlock)) return false;
  }
  if (sighting.actions && (sighting.actions->size() != 1 || sighting.actions->front() != command)) return false;
  // The date ties the record to this very registration, not to an older
  // version's task made later in the same folder.
  return record == TaskRecordText(userName, sid, command, kTaskRunLevel, sighting.date);
}
