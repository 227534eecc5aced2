#pragma once
// Owners for COM and shell resources: interface pointers, item identifier
// lists and other memory from the COM task allocator, automation strings.

#include <objbase.h>
#include <oleauto.h>
#include <shtypes.h>

#include "win/UniqueHandle.h"

namespace handle_traits {

template <typename Interface>
struct ComRelease {
  using pointer = Interface*;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer p) noexcept { p->Release(); }
};

template <typename T>
struct TaskMemory {
  using pointer = T*;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer p) noexcept { ::CoTaskMemFree(p); }
};

// Strings of COM automation interfaces (BSTR).
struct SysString {
  using pointer = BSTR;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer s) noexcept { ::SysFreeString(s); }
};

}  // namespace handle_traits

template <typename Interface>
using ComPtr = UniqueHandle<handle_traits::ComRelease<Interface>>;
template <typename T>
using UniqueTaskMemory = UniqueHandle<handle_traits::TaskMemory<T>>;
// An item identifier list of the shell.
using UniqueItemIdList = UniqueTaskMemory<ITEMIDLIST>;
using UniqueBstr = UniqueHandle<handle_traits::SysString>;
