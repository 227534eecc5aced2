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

// Kernel objects whose "none" is NULL: processes, threads, pipes, mutexes,
// jobs, access tokens.
struct Kernel {
  using pointer = HANDLE;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer h) noexcept { ::CloseHandle(h); }
};

// Files, whose "none" is INVALID_HANDLE_VALUE.
struct File {
  using pointer = HANDLE;
  static pointer none() noexcept { return INVALID_HANDLE_VALUE; }
  static void close(pointer h) noexcept { ::CloseHandle(h); }
};

struct Find {
  using pointer = HANDLE;
  static pointer none() noexcept { return INVALID_HANDLE_VALUE; }
  static void close(pointer h) noexcept { ::FindClose(h); }
};

struct RegistryKey {
  using pointer = HKEY;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer h) noexcept { ::RegCloseKey(h); }
};

struct Module {
  using pointer = HMODULE;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer h) noexcept { ::FreeLibrary(h); }
};

// Memory the system hands out with LocalAlloc: SID strings, formatted messages.
template <typename T>
struct LocalMemory {
  using pointer = T*;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer p) noexcept { ::LocalFree(p); }
};

struct Window {
  using pointer = HWND;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer h) noexcept { ::DestroyWindow(h); }
};

struct GdiObject {
  using pointer = HGDIOBJ;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer h) noexcept { ::DeleteObject(h); }
};

struct Icon {
  using pointer = HICON;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer h) noexcept { ::DestroyIcon(h); }
};

struct EnhMetaFile {
  using pointer = HENHMETAFILE;
  static pointer none() noexcept { return nullptr; }
  static void close(pointer h) noexcept { ::DeleteEnhMetaFile(h); }
};

}  // namespace handle_traits

using UniqueKernelHandle = UniqueHandle<handle_traits::Kernel>;
using UniqueFile = UniqueHandle<handle_traits::File>;
using UniqueFind = UniqueHandle<handle_traits::Find>;
using UniqueKey = UniqueHandle<handle_traits::RegistryKey>;
using UniqueModule = UniqueHandle<handle_traits::Module>;
using UniqueWindow = UniqueHandle<handle_traits::Window>;
using UniqueGdiObject = UniqueHandle<handle_traits::GdiObject>;
using UniqueIcon = UniqueHandle<handle_traits::Icon>;
using UniqueEnhMetaFile = UniqueHandle<handle_traits::EnhMetaFile>;
template <typename T>
using UniqueLocalMemory = UniqueHandle<handle_traits::LocalMemory<T>>;
