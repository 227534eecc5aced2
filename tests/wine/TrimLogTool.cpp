// Trims a log as the programs do, so that a test can stop the trim midway, or
// writes to it as they do, so that a test can run two writers at once:
//   trim_log.exe FILE LIMIT
//   trim_log.exe FILE LIMIT TAG COUNT   writes the lines "TAG 0" to "TAG COUNT-1"
#include <cstdlib>
#include <string>

#include "log/ActivityLog.h"

int main(int argc, char** argv) {
  if (argc == 3) {
    TrimFileHead(argv[1], std::atoi(argv[2]));
    return 0;
  }
  if (argc == 5) {
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i)
      WriteToLog(argv[1], std::string(argv[3]) + " " + std::to_string(i), std::atoi(argv[2]));
    return 0;
  }
  return 2;
}
