/*
 * Sets the lock-screen image through Windows Runtime calls made in this process.
 * SetImageThroughRuntime loads the API, enters an apartment, opens the file as a storage file and
 * passes that to the lock screen. Both asynchronous operations go through AwaitEnd, which polls
 * them while the caller's messages are pumped. The first failing step ends the run, and its name
 * and HRESULT form the outcome.
 */
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "lockscreen/DirectLockScreen.h"
#include "process/Deadline.h"
#include "text/AnsiText.h"
#include "win/ComHandles.h"
#include "win/Runtime.h"
#include "win/WinRtInterfaces.h"

namespace {

// The first polls come quickly, for operations that end at once; later ones
// at most this far apart.
constexpr DWORD kLongestPause = 50;

constexpr const char* kOpenStep = "GetFileFromPathAsync";
constexpr const char* kSetStep = "SetImageFileAsync";

template <typename Interface>
HRESULT QueryTo(IUnknown* object, ComPtr<Interface>& target) {
  // The interface comes back with a reference of its own, which the ComPtr then owns.
  return object->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(target.put()));
}

template <typename Statics>
HRESULT GetFactory(const RuntimeApi& api, const wchar_t* className, ComPtr<Statics>& factory) {
  UniqueRuntimeString name;
  const HRESULT made = MakeRuntimeString(api, className, name);
  if (FAILED(made)) return made;
  return api.RoGetActivationFactory(name.get(), __uuidof(Statics), reinterpret_cast<void**>(factory.put()));
}

// Polls the operation until it has ended, dispatching the caller's messages
// between polls. Running at the deadline, it is cancelled.
HRESULT AwaitEnd(IUnknown* operation, const MessagePump& pump, const Deadline& deadline) {
  ComPtr<IAsyncInfo> info;
  if (const HRESULT queried = QueryTo(operation, info); FAILED(queried)) return queried;
  // Doubles after each wait up to the cap: 1, 2, 4, 8, 16, 32, then 50 ms.
  DWORD pause = 1;
  for (;;) {
    AsyncStatus status = Started;
    if (const HRESULT asked = info->get_Status(&status); FAILED(asked)) return asked;
    switch (status) {
      case Completed:
        return S_OK;
      case Canceled:
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
      case Error: {
        HRESULT code = E_FAIL;
        info->get_ErrorCode(&code);
        // An operation in the Error state must not yield a success code, or the caller would go on
        // to GetResults; E_FAIL stands in for one.
        return FAILED(code) ? code : E_FAIL;
      }
      default:
        break;
    }
    // Checked after the status, so an operation that has completed by this poll still succeeds
    // even when the deadline has passed.
    if (deadline.Passed()) {
      info->Cancel();
      return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    }
    // Wakes early for a message, which the pump then dispatches.
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, deadline.MillisecondsLeft(pause), QS_ALLINPUT);
    if (pump) pump();
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace

DirectSetOutcome SetImageThroughRuntime(const std::string& imagePath, const MessagePump& pump,
                                        std::chrono::milliseconds deadline) {
  // One deadline serves both waits: if opening the file takes 3 of 10 seconds, setting the image
  // has 7 left at most.
  const Deadline end(deadline);
  HRESULT result = S_OK;
  // Captures result by reference, so each call reports the code assigned just before it.
  const auto fail = [&result](const char* step) { return DirectSetOutcome{step, static_cast<std::uint32_t>(result)}; };

  const RuntimeApiLookup& lookup = LoadRuntimeApi();
  if (!lookup.Found()) {
    result = lookup.error;
    return fail("combase.dll");
  }
  const RuntimeApi* api = &lookup.api;
  // Declared before the interface pointers below: locals are destroyed in reverse order, so those
  // are released before the apartment object goes.
  const RuntimeApartment apartment(*api);
  if (!apartment.Usable()) {
    result = apartment.Result();
    return fail("RoInitialize");
  }

  ComPtr<WinRt::IStorageFileStatics> files;
  if (result = GetFactory(*api, WinRt::kStorageFileClass, files); FAILED(result)) {
    return fail("RoGetActivationFactory(Windows.Storage.StorageFile)");
  }
  UniqueRuntimeString path;
  if (result = MakeRuntimeString(*api, WideFromAnsi(imagePath), path); FAILED(result))
    return fail("WindowsCreateString");
  ComPtr<WinRt::IAsyncOperationStorageFile> opening;
  if (result = files->GetFileFromPathAsync(path.get(), opening.put()); FAILED(result)) return fail(kOpenStep);
  if (result = AwaitEnd(opening.get(), pump, end); FAILED(result)) return fail(kOpenStep);
  ComPtr<WinRt::IStorageFile> file;
  // Results may be fetched only from a completed operation, hence after AwaitEnd has returned
  // success.
  if (result = opening->GetResults(file.put()); FAILED(result)) return fail(kOpenStep);

  ComPtr<WinRt::ILockScreenStatics> lockScreen;
  if (result = GetFactory(*api, WinRt::kLockScreenClass, lockScreen); FAILED(result)) {
    return fail("RoGetActivationFactory(Windows.System.UserProfile.LockScreen)");
  }
  ComPtr<WinRt::IAsyncAction> setting;
  if (result = lockScreen->SetImageFileAsync(file.get(), setting.put()); FAILED(result)) return fail(kSetStep);
  if (result = AwaitEnd(setting.get(), pump, end); FAILED(result)) return fail(kSetStep);
  if (result = setting->GetResults(); FAILED(result)) return fail(kSetStep);
  return {};
}
