// Only the configuration program asks the Task Scheduler what it holds.
#include <windows.h>
#include <taskschd.h>

#include <optional>
#include <string_view>
#include <vector>

#include "ScopeExit.h"
#include "task/TaskDefinition.h"
#include "task/TaskLookup.h"
#include "task/TaskSchedulerInterfaces.h"
#include "text/AnsiText.h"
#include "win/ComHandles.h"

namespace {

// The string's text in the ANSI code page; empty when it has no exact form there.
std::string AnsiOf(const UniqueBstr& text) {
  // A null BSTR counts as an empty string. For others the length comes from the BSTR itself, not
  // from a search for a terminator.
  if (!text) return {};
  return ExactAnsi(std::wstring_view(text.get(), ::SysStringLen(text.get()))).value_or(std::string());
}

// The text is copied and terminated by the system, so the view need not end in a NUL. The result
// is null when memory runs out, which Sight checks before using it.
UniqueBstr MakeBstr(std::wstring_view text) {
  return UniqueBstr(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

// The thread must have joined COM before this runs. The scheduler's other methods work only after
// Connect has succeeded, so a service that was created but not connected is dropped and the caller
// sees an empty pointer.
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

// An empty result has several causes: no registration info, no date in it, or a date without an
// exact ANSI form. Callers cannot tell these apart.
std::string RegistrationDate(ITaskDefinition& definition) {
  ComPtr<IRegistrationInfo> info;
  UniqueBstr date;
  if (FAILED(definition.get_RegistrationInfo(info.put())) || !info || FAILED(info->get_Date(date.put()))) return {};
  return AnsiOf(date);
}

// The level starts at the ordinary one and each step must succeed before the next runs, so a
// principal that cannot be read counts as not asking for highest rights.
bool AsksForHighestRights(ITaskDefinition& definition) {
  ComPtr<IPrincipal> principal;
  TASK_RUNLEVEL_TYPE level = TASK_RUNLEVEL_LUA;
  return SUCCEEDED(definition.get_Principal(principal.put())) && principal &&
         SUCCEEDED(principal->get_RunLevel(&level)) && level == TASK_RUNLEVEL_HIGHEST;
}

// Takes off one enclosing pair of quotes: "C:\a.exe" in quotes becomes C:\a.exe. The size test
// matters for a text of a single quote, whose front and back are the same character; there size()
// - 2 would wrap round.
std::string Unquoted(std::string command) {
  if (command.size() >= 2 && command.front() == '"' && command.back() == '"') {
    command = command.substr(1, command.size() - 2);
  }
  return command;
}

// Nothing where the scheduler does not show them (Wine answers E_NOTIMPL for the count).
std::optional<std::vector<std::string>> ActionPrograms(ITaskDefinition& definition) {
  ComPtr<IActionCollection> actions;
  LONG count = 0;
  if (FAILED(definition.get_Actions(actions.put())) || !actions || FAILED(actions->get_Count(&count))) {
    return std::nullopt;
  }
  std::vector<std::string> programs;
  // The scheduler's collections count from 1, so the last index is count itself.
  for (LONG i = 1; i <= count; ++i) {
    ComPtr<IAction> action;
    ComPtr<IExecAction> exec;
    UniqueBstr path;
    const bool read = SUCCEEDED(actions->get_Item(i, action.put())) && action &&
                      SUCCEEDED(action->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(exec.put()))) &&
                      SUCCEEDED(exec->get_Path(path.put()));
    // An action that cannot be read, or that does not start a program, still adds an empty string.
    // The list thus keeps the task's number and order of actions.
    programs.push_back(read ? Unquoted(AnsiOf(path)) : std::string());
  }
  return programs;
}

// A trigger whose type or enabled state cannot be read gives a default sighting. Otherwise it
// stays kOther until a test below proves it to be a logon or an unlock.
TriggerSighting SightTrigger(ITrigger& trigger) {
  TASK_TRIGGER_TYPE2 type = TASK_TRIGGER_EVENT;
  VARIANT_BOOL enabled = VARIANT_FALSE;
  if (FAILED(trigger.get_Type(&type)) || FAILED(trigger.get_Enabled(&enabled))) return {};
  TriggerSighting sighting{TriggerKind::kOther, enabled != VARIANT_FALSE};
  if (type == TASK_TRIGGER_LOGON) sighting.kind = TriggerKind::kLogon;
  // This type covers several session changes, such as lock, unlock and remote connect, so the type
  // alone is not enough. Only the derived interface tells which change is awaited; if it cannot be
  // had, the kind stays kOther.
  if (type == TASK_TRIGGER_SESSION_STATE_CHANGE) {
    ComPtr<ISessionStateChangeTrigger> session;
    int change = 0;
    if (SUCCEEDED(trigger.QueryInterface(kIidSessionStateChangeTrigger, reinterpret_cast<void**>(session.put()))) &&
        session && SUCCEEDED(session->get_StateChange(&change)) && change == kTaskSessionUnlock) {
      sighting.kind = TriggerKind::kUnlock;
    }
  }
  return sighting;
}

// No value means that the collection could not be read; an empty vector means that the task has no
// triggers. A single unreadable trigger adds a default sighting rather than failing the whole
// list.
std::optional<std::vector<TriggerSighting>> Triggers(ITaskDefinition& definition) {
  ComPtr<ITriggerCollection> triggers;
  LONG count = 0;
  if (FAILED(definition.get_Triggers(triggers.put())) || !triggers || FAILED(triggers->get_Count(&count))) {
    return std::nullopt;
  }
  std::vector<TriggerSighting> sightings;
  for (LONG i = 1; i <= count; ++i) {
    ComPtr<ITrigger> trigger;
    sightings.push_back(SUCCEEDED(triggers->get_Item(i, trigger.put())) && trigger ? SightTrigger(*trigger.get())
                                                                                  : TriggerSighting{});
  }
  return sightings;
}

TaskSighting Sight(ITaskService& service, const std::string& userName) {
  const UniqueBstr folderPath = MakeBstr(L"\\" + WideFromAnsi(userName));
  const std::wstring taskName = WideFromAnsi(kTaskName);
  const UniqueBstr taskPath = MakeBstr(taskName);
  if (!folderPath || !taskPath) return {};
  ComPtr<ITaskFolder> folder;
  const HRESULT folderResult = service.GetFolder(folderPath.get(), folder.put());
  ComPtr<IRegisteredTask> task;
  // Without a folder there is nothing to ask, so E_FAIL fills the task's place and PresenceFrom
  // judges from both results.
  const HRESULT taskResult = SUCCEEDED(folderResult) && folder ? folder->GetTask(taskPath.get(), task.put()) : E_FAIL;
  TaskSighting sighting;
  sighting.presence = PresenceFrom(static_cast<std::uint32_t>(folderResult), static_cast<std::uint32_t>(taskResult));
  if (sighting.presence != TaskPresence::kPresent || !task) return sighting;
  ComPtr<ITaskDefinition> definition;
  // From here on the task is known to be present, so a definition that cannot be read still
  // returns that presence, with the details left at their defaults.
  if (FAILED(task->get_Definition(definition.put())) || !definition) return sighting;
  VARIANT_BOOL enabled = VARIANT_FALSE;
  sighting.enabled = SUCCEEDED(task->get_Enabled(&enabled)) && enabled != VARIANT_FALSE;
  sighting.date = RegistrationDate(*definition.get());
  sighting.highestRights = AsksForHighestRights(*definition.get());
  sighting.triggers = Triggers(*definition.get());
  sighting.actions = ActionPrograms(*definition.get());
  return sighting;
}

}  // namespace

TaskSighting LookUpLogonTask(const std::string& userName) {
  // A thread already in COM keeps its apartment (S_FALSE, or RPC_E_CHANGED_MODE
  // in the multithreaded one); only a join of our own is undone, after every
  // interface below has been released.
  const HRESULT joined = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(joined) && joined != RPC_E_CHANGED_MODE) return {};
  const ScopeExit leave([joined] {
    if (SUCCEEDED(joined)) ::CoUninitialize();
  });
  // Declared after the scope guard and so destroyed before it: the service is released while COM
  // is still joined. Moving it above the guard would release it after CoUninitialize.
  const ComPtr<ITaskService> service = ConnectedService();
  if (!service) return {};
  return Sight(*service.get(), userName);
}
