#pragma once
// The service unit both programs are built on, in one include: running a
// console command with its output captured (process/RunAndCapture.h), the
// WOW64 guard (process/Wow64Guard.h), the PowerShell lock-screen bridge
// (lockscreen/LockScreenBridge.h), the path-name test (text/PathText.h) and
// the activity log (log/ActivityLog.h). Each is declared in its own unit's
// header; what only the configuration program links (the account queries and
// the logon task) is declared under config/task/.

#include "lockscreen/LockScreenBridge.h"
#include "log/ActivityLog.h"
#include "process/RunAndCapture.h"
#include "process/Wow64Guard.h"
#include "text/LineList.h"
#include "text/PathText.h"
