// Only the configuration program asks the Task Scheduler what it holds.
#include <windows.h>
#include <taskschd.h>

#include <string_view>

#include "AnsiText.h"
#include "TaskDefinition.h"
#include "TaskLookup.h"
#include "win/ComHandles.h"
#include "win/ScopeExit.h"

namespace {

// The string's text in the ANSI code page; empty when it has no exact form there.
std::string AnsiOf(const UniqueBstr& text) {
  if (!text) return {};
  // The length comes from the BSTR itself, not from a terminating NUL.
  return ExactAnsi(std::wstring_view(text.get(), ::SysStringLen(text.get()))).value_or(std::string());
}

// Null when the allocation fails, so callers check before use.
UniqueBstr MakeBstr(std::wstring_view text) {
  return UniqueBstr(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

// An empty pointer when creating or connecting fails, which LookUpLogonTask reports as kUnknown.
ComPtr<ITaskService> ConnectedService() {
  ComPtr<ITaskService> service;
  if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                reinterpret_cast<void**>(service.put())))) {
    return {};
  }
  // Empty: this computer, as the running user.
  VARIANT none;
  ::VariantInit(&none);
  if (FAILED(service->Connect(none, none, none, none))) return {};
  return service;
}

std::string RegistrationDate(ITaskDefinition& definition) {
  ComPtr<IRegistrationInfo> info;
  UniqueBstr date;
  // A getter can succeed and still hand back null, hence the extra test of info.
  if (FAILED(definition.get_RegistrationInfo(info.put())) || !info || FAILED(info->get_Date(date.put()))) return {};
  return AnsiOf(date);
}

bool AsksForHighestRights(ITaskDefinition& definition) {
  ComPtr<IPrincipal> principal;
  // Starts at the lower level, and each call must succeed before the next runs, so a failure
  // anywhere counts as not highest.
  TASK_RUNLEVEL_TYPE level = TASK_RUNLEVEL_LUA;
  return SUCCEEDED(definition.get_Principal(principal.put())) && principal &&
         SUCCEEDED(principal->get_RunLevel(&level)) && level == TASK_RUNLEVEL_HIGHEST;
}

std::string FirstCommand(ITaskDefinition& definition) {
  ComPtr<IActionCollection> actions;
  LONG count = 0;
  ComPtr<IAction> action;
  ComPtr<IExecAction> exec;
  UniqueBstr path;
  // Task Scheduler collections count from 1, so item 1 is the first action. An action that does
  // not run a program has no IExecAction, and the result is then empty.
  if (FAILED(definition.get_Actions(actions.put())) || !actions || FAILED(actions->get_Count(&count)) || count < 1 ||
      FAILED(actions->get_Item(1, action.put())) || !action ||
      FAILED(action->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(exec.put()))) ||
      FAILED(exec->get_Path(path.put()))) {
    return {};
  }
  std::string command = AnsiOf(path);
  // The size test keeps a lone quote from matching as both first and last. "C:\a b.exe" with its
  // quotes is 12 characters, so substr(1, 10) leaves the bare path.
  if (command.size() >= 2 && command.front() == '"' && command.back() == '"') {
    command = command.substr(1, command.size() - 2);
  }
  return command;
}

TaskSighting Sight(ITaskService& service, const std::string& userName) {
  const UniqueBstr folderPath = MakeBstr(L"\\" + WideFromAnsi(userName));
  const std::wstring taskName = WideFromAnsi(kTaskName);
  const UniqueBstr taskPath = MakeBstr(taskName);
  // A default TaskSighting is kUnknown, so a failed allocation is not mistaken for a missing task.
  if (!folderPath || !taskPath) return {};
  ComPtr<ITaskFolder> folder;
  const HRESULT folderResult = service.GetFolder(folderPath.get(), folder.put());
  ComPtr<IRegisteredTask> task;
  // Without a folder there is nothing to ask; E_FAIL fills the task's place and is not one of the
  // codes for a missing task.
  const HRESULT taskResult = SUCCEEDED(folderResult) && folder ? folder->GetTask(taskPath.get(), task.put()) : E_FAIL;
  TaskSighting sighting;
  sighting.presence = PresenceFrom(static_cast<std::uint32_t>(folderResult), static_cast<std::uint32_t>(taskResult));
  if (sighting.presence != TaskPresence::kPresent || !task) return sighting;
  ComPtr<ITaskDefinition> definition;
  // From here on the task is known to be present; an unreadable definition only leaves the details
  // empty.
  if (FAILED(task->get_Definition(definition.put())) || !definition) return sighting;
  sighting.date = RegistrationDate(*definition.get());
  sighting.highestRights = AsksForHighestRights(*definition.get());
  sighting.command = FirstCommand(*definition.get());
  return sighting;
}

}  // namespace

TaskSighting LookUpLogonTask(const std::string& userName) {
  // A thread already in COM keeps its apartment (S_FALSE, or RPC_E_CHANGED_MODE
  // in the multithreaded one); only a join of our own is undone, after every
  // interface below has been released.
  const HRESULT joined = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // RPC_E_CHANGED_MODE is a failure code, yet COM is already usable on this thread, so the look-up
  // goes on.
  if (FAILED(joined) && joined != RPC_E_CHANGED_MODE) return {};
  const ScopeExit leave([joined] {
    // S_FALSE counts as success too and needs its own CoUninitialize; RPC_E_CHANGED_MODE added no
    // reference to give back.
    if (SUCCEEDED(joined)) ::CoUninitialize();
  });
  // Must stay declared after `leave`: locals are destroyed in reverse order, so the service is
  // released before COM is left.
  const ComPtr<ITaskService> service = ConnectedService();
  if (!service) return {};
  return Sight(*service.get(), userName);
}
