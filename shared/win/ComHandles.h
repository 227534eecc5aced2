#pragma once
// Owners for COM and shell resources: interface pointers, item identifier
// lists and other memory from the COM task allocator, automation strings.

#include <objbase.h>
#include <oleauto.h>
#include <shtypes.h>

#include "win/UniqueHandle.h"

namespace handle_traits {

// Interface pointers are released through themselves.
template <typename Interface>
struct ComRelease {
  using pointer = Interface*;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer p) noexcept { p->Release(); }
};

}  // namespace handle_traits

template <typename Interface>
using ComPtr = UniqueHandle<handle_traits::ComRelease<Interface>>;
template <typename T>
using UniqueTaskMemory = UniqueHandle<handle_traits::Released<T*, ::CoTaskMemFree>>;
// An item identifier list of the shell.
using UniqueItemIdList = UniqueTaskMemory<ITEMIDLIST>;
// Strings of COM automation interfaces.
using UniqueBstr = UniqueHandle<handle_traits::Released<BSTR, ::SysFreeString>>;
