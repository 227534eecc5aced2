#pragma once
// One move-only owner for every kind of operating-system resource. A traits
// type names the resource's "none" value and how it is released.

#include <windows.h>

#include <utility>

template <typename Traits>
class UniqueHandle {
 public:
  using pointer = typename Traits::pointer;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(pointer value) noexcept : value_(value) {}
  ~UniqueHandle() { reset(); }

  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  pointer get() const noexcept { return value_; }
  // For owners of interface pointers.
  pointer operator->() const noexcept { return value_; }
  explicit operator bool() const noexcept { return value_ != Traits::none(); }

  // For out-parameters: releases what is held and hands out the slot.
  pointer* put() noexcept {
    reset();
    return &value_;
  }
  pointer release() noexcept { return std::exchange(value_, Traits::none()); }
  void reset(pointer value = Traits::none()) noexcept {
    const pointer old = std::exchange(value_, value);
    if (old != Traits::none()) Traits::close(old);
  }

 private:
  pointer value_ = Traits::none();
};

namespace handle_traits {

// What a handle holds when it holds nothing.
enum class NoneIs { kNull, kInvalidHandleValue };

// A resource of pointer type T, released by `Close`.
template <typename T, auto Close, NoneIs kNone = NoneIs::kNull>
struct Released {
  using pointer = T;
  static pointer none() noexcept {
    if constexpr (kNone == NoneIs::kInvalidHandleValue) {
      return INVALID_HANDLE_VALUE;
    } else {
      return nullptr;
    }
  }
  static void close(pointer h) noexcept { Close(h); }
};

}  // namespace handle_traits

// Kernel objects whose "none" is NULL: processes, threads, pipes, mutexes,
// jobs, access tokens.
using UniqueKernelHandle = UniqueHandle<handle_traits::Released<HANDLE, ::CloseHandle>>;
// Files, whose "none" is INVALID_HANDLE_VALUE.
using UniqueFile =
    UniqueHandle<handle_traits::Released<HANDLE, ::CloseHandle, handle_traits::NoneIs::kInvalidHandleValue>>;
using UniqueFind =
    UniqueHandle<handle_traits::Released<HANDLE, ::FindClose, handle_traits::NoneIs::kInvalidHandleValue>>;
using UniqueKey = UniqueHandle<handle_traits::Released<HKEY, ::RegCloseKey>>;
using UniqueModule = UniqueHandle<handle_traits::Released<HMODULE, ::FreeLibrary>>;
using UniqueWindow = UniqueHandle<handle_traits::Released<HWND, ::DestroyWindow>>;
using UniqueGdiObject = UniqueHandle<handle_traits::Released<HGDIOBJ, ::DeleteObject>>;
using UniqueIcon = UniqueHandle<handle_traits::Released<HICON, ::DestroyIcon>>;
using UniqueEnhMetaFile = UniqueHandle<handle_traits::Released<HENHMETAFILE, ::DeleteEnhMetaFile>>;
// Memory the system hands out with LocalAlloc: SID strings, formatted messages.
template <typename T>
using UniqueLocalMemory = UniqueHandle<handle_traits::Released<T*, ::LocalFree>>;
