#include "log/ActivityLog.h"

std::string BuildLogEntry(std::string_view date, std::string_view time, std::string_view message) {
  std::string entry(date);
  if (!time.empty()) {
    entry += ' ';
    entry += time;
  }
  entry += "  ";
  entry += message;
  if (entry.back() != '\n') entry += "\r\n";
  return entry;
}

std::string BuildBoundedLogEntry(std::string_view date, std::string_view time, std::string_view message,
                                 std::int32_t limit, const LeadBytes& leadBytes) {
  std::string entry = BuildLogEntry(date, time, message);
  const std::size_t longest = limit < 4 ? 0 : static_cast<std::size_t>(limit / 4);
  if (entry.size() <= longest) return entry;
  const std::string note = "... (cut: the line had " + std::to_string(message.size()) + " bytes)";
  // What the entry takes besides its message: the timestamp, its blanks and the line break.
  const std::size_t frame = BuildLogEntry(date, time, "").size();
  const std::size_t room = longest > frame + note.size() ? longest - frame - note.size() : 0;
  std::string cut(message.substr(0, WholeCharactersWithin(message, room, leadBytes)));
  cut += note;
  return BuildLogEntry(date, time, cut);
}

std::optional<std::size_t> FindTrimOffset(std::string_view log, std::int32_t limit) {
  for (std::size_t i = log.find('\n'); i != std::string_view::npos; i = log.find('\n', i + 1)) {
    const std::size_t following = log.size() - i - 1;
    if (following < static_cast<std::size_t>(limit < 0 ? 0 : limit)) return i + 1;
  }
  return std::nullopt;
}
