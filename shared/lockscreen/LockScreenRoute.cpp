#include "lockscreen/LockScreenRoute.h"

SetRoute ChooseSetRoute(bool libraryPresent, bool wow64) {
  if (libraryPresent) return SetRoute::PoshWinRT;
  return wow64 ? SetRoute::PowerShellAsTask : SetRoute::InProcess;
}
