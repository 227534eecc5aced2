// Trims a log as the programs do, so that a test can stop the trim midway:
//   trim_log.exe FILE LIMIT
#include <cstdlib>

#include "MyTypes.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  TrimFileHead(argv[1], std::atoi(argv[2]));
  return 0;
}
