#pragma once
// Work that may take a while (a long file read and written), done while the
// caller's windows stay responsive.

#include <functional>

#include "process/RunAndCapture.h"

// Runs `work` on a thread of its own while the calling thread dispatches its
// messages through `pump` (the messages alone keep the window answering: the
// caller guards what they may start meanwhile), and returns once it has
// ended. What `work` raised is raised here, on the calling thread. Where no
// thread can be started, the work runs on this one.
void RunWhileDispatching(const std::function<void()>& work, const MessagePump& pump);
