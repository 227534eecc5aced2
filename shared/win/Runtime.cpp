/*
 * Finds the Windows Runtime's functions in combase.dll once, then uses them to make and release
 * strings and to enter and leave an apartment. LoadRuntimeApi keeps the result, good or bad, for
 * the life of the process. Callers need to check Found() before using the function pointers, as a
 * failed lookup leaves some or all of them null.
 */
#include "win/Runtime.h"

namespace {

template <typename Function>
bool Find(HMODULE module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  return function != nullptr;
}

// The last error as an HRESULT, never a success.
HRESULT LastError(DWORD fallback) {
  // HRESULT_FROM_WIN32 turns 0 into S_OK, which Found() would take for success, so the fallback
  // steps in: ERROR_MOD_NOT_FOUND (126) becomes 0x8007007E.
  const DWORD code = ::GetLastError();
  return HRESULT_FROM_WIN32(code != ERROR_SUCCESS ? code : fallback);
}

RuntimeApiLookup LookUp() {
  RuntimeApiLookup found;
  // Pinned: the Runtime's worker threads may still run its code after a call
  // has returned, and unloading it beneath them would end the program.
  HMODULE combase = nullptr;
  {
    // This owner gives back only its own reference when the block ends; the pin taken in the next
    // condition keeps `combase` valid after that.
    const UniqueModule loaded(::LoadLibraryExA("combase.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!loaded || !::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, "combase.dll", &combase)) {
      found.error = LastError(ERROR_MOD_NOT_FOUND);
      return found;
    }
  }
  RuntimeApi& api = found.api;
  // The chain stops at the first missing name, so the last error still belongs to that lookup, and
  // the pointers after it stay null.
  if (!Find(combase, "RoInitialize", api.RoInitialize) || !Find(combase, "RoUninitialize", api.RoUninitialize) ||
      !Find(combase, "RoGetActivationFactory", api.RoGetActivationFactory) ||
      !Find(combase, "WindowsCreateString", api.WindowsCreateString) ||
      !Find(combase, "WindowsDeleteString", api.WindowsDeleteString)) {
    found.error = LastError(ERROR_PROC_NOT_FOUND);
  }
  return found;
}

}  // namespace

const RuntimeApiLookup& LoadRuntimeApi() {
  // A function-local static is initialised once even when several threads arrive together; a
  // failed lookup is not tried again.
  static const RuntimeApiLookup lookup = LookUp();
  return lookup;
}

void handle_traits::RuntimeString::close(pointer s) noexcept { LoadRuntimeApi().api.WindowsDeleteString(s); }

HRESULT MakeRuntimeString(const RuntimeApi& api, std::wstring_view text, UniqueRuntimeString& string) {
  // The length is passed along, so the text needs no terminating NUL; put() first releases a
  // string already held.
  return api.WindowsCreateString(text.data(), static_cast<UINT32>(text.size()), string.put());
}

RuntimeApartment::RuntimeApartment(const RuntimeApi& api)
    : api_(api), result_(api.RoInitialize(RO_INIT_SINGLETHREADED)) {}

RuntimeApartment::~RuntimeApartment() {
  // S_FALSE is a success too and needs its matching RoUninitialize. After RPC_E_CHANGED_MODE
  // nothing was added, and a call here would undo someone else's initialisation.
  if (SUCCEEDED(result_)) api_.RoUninitialize();
}
