#pragma once
// The Windows Runtime's entry points in combase.dll, looked up at run time (a
// program that imported them would not start before Windows 8), with an owner
// for its strings and a guard for the thread's apartment.

#include <windows.h>

#include <hstring.h>
#include <roapi.h>

#include <string_view>

#include "win/UniqueHandle.h"

struct RuntimeApi {
  HRESULT(WINAPI* RoInitialize)(RO_INIT_TYPE type);
  void(WINAPI* RoUninitialize)();
  HRESULT(WINAPI* RoGetActivationFactory)(HSTRING classId, REFIID iid, void** factory);
  HRESULT(WINAPI* WindowsCreateString)(const wchar_t* text, UINT32 length, HSTRING* string);
  HRESULT(WINAPI* WindowsDeleteString)(HSTRING string);
};

// The entry points as looked up, once: the module stays for the process.
struct RuntimeApiLookup {
  RuntimeApi api{};
  // Why combase.dll or one of its entry points is missing; S_OK when all were found.
  HRESULT error = S_OK;
  bool Found() const noexcept { return SUCCEEDED(error); }
};
const RuntimeApiLookup& LoadRuntimeApi();

namespace handle_traits {

// Strings exist only once the entry points were found.
struct RuntimeString {
  using pointer = HSTRING;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer s) noexcept;
};

}  // namespace handle_traits

using UniqueRuntimeString = UniqueHandle<handle_traits::RuntimeString>;

HRESULT MakeRuntimeString(const RuntimeApi& api, std::wstring_view text, UniqueRuntimeString& string);

// The calling thread in a Runtime apartment for the guard's life. A thread
// already in COM keeps its apartment: single-threaded gives S_FALSE, the
// multithreaded one RPC_E_CHANGED_MODE, and both serve. Only a successful
// initialisation is undone.
class RuntimeApartment {
 public:
  explicit RuntimeApartment(const RuntimeApi& api);
  ~RuntimeApartment();
  RuntimeApartment(const RuntimeApartment&) = delete;
  RuntimeApartment& operator=(const RuntimeApartment&) = delete;

  bool Usable() const noexcept { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
  HRESULT Result() const noexcept { return result_; }

 private:
  const RuntimeApi& api_;
  HRESULT result_;
};
