#include "process/WhileDispatching.h"

#include <windows.h>

#include <exception>

#include "win/UniqueHandle.h"

namespace {

struct Job {
  const std::function<void()>& work;
  std::exception_ptr raised;
};

// Nothing may leave a thread's start routine: it is caught here and raised
// again on the caller's thread.
DWORD WINAPI RunJob(void* parameter) {
  auto& job = *static_cast<Job*>(parameter);
  try {
    job.work();
  } catch (...) {
    job.raised = std::current_exception();
  }
  return 0;
}

}  // namespace

void RunWhileDispatching(const std::function<void()>& work, const MessagePump& pump) {
  Job job{work, nullptr};
  const UniqueKernelHandle thread(::CreateThread(nullptr, 0, &RunJob, &job, 0, nullptr));
  if (!thread) {
    work();
    return;
  }
  HANDLE handle = thread.get();
  // Woken by the end of the work or by a message; a pump that leaves a message
  // waiting still lets the wait end every 50 ms.
  while (::MsgWaitForMultipleObjects(1, &handle, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0) {
    if (pump) pump();
  }
  if (job.raised) std::rethrow_exception(job.raised);
}
