/*
 * Builds the log text for a failed direct set; a code of 5 is written as 0x00000005.
 */
#include <cstdio>

#include "lockscreen/DirectLockScreen.h"

std::string DirectSetFailureMessage(const DirectSetOutcome& outcome, std::string_view systemMessage) {
  char code[16];
  std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(outcome.code));
  std::string message = "Direct set failed at ";
  message += outcome.failedStep;
  message += ": 0x";
  message += code;
  message += ' ';
  message += systemMessage;
  return message;
}
