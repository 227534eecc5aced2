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

namespace {

// The record's fields, in the order TaskRecordText writes them.
std::vector<std::string_view> RecordFields(std::string_view record) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t bar = record.find('|', start);
    fields.push_back(record.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return fields;
    start = bar + 1;
  }
}

// Whether the record says this program registered the task as it would now.
bool RecordMatches(std::string_view record, std::string_view userName, std::string_view sid, std::string_view command,
                   std::string_view date, const PathComparer& samePath) {
  const std::vector<std::string_view> fields = RecordFields(record);
  const std::string expectedRecord = TaskRecordText(userName, sid, "", kTaskRunLevel, date);
  const std::vector<std::string_view> expected = RecordFields(expectedRecord);
  if (fields.size() != expected.size()) return false;
  constexpr std::size_t kCommandField = 2;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != kCommandField && fields[i] != expected[i]) return false;
  }
  const std::string_view quoted = fields[kCommandField];
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
  return samePath(std::string(quoted.substr(1, quoted.size() - 2)), std::string(command));
}

}  // namespace

bool IsTaskAsRegistered(const TaskSighting& sighting, std::string_view record, std::string_view userName,
                        std::string_view sid, std::string_view command, const PathComparer& samePath) {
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
  if (sighting.actions &&
      (sighting.actions->size() != 1 || !samePath(sighting.actions->front(), std::string(command)))) {
    return false;
  }
  // The date ties the record to this very registration, not to an older
  // version's task made later in the same folder.
  return RecordMatches(record, userName, sid, command, sighting.date, samePath);
}
