#pragma once
// The most heap a call holds at once, read from AddressSanitizer's allocator:
// every malloc and new of the process passes its hooks, the libraries' too.

#include <cstddef>
#include <functional>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);

namespace heap_peak {
inline bool counting = false;
inline long long held = 0;
inline long long peak = 0;
inline void OnMalloc(const volatile void*, std::size_t size) {
  if (!counting) return;
  held += static_cast<long long>(size);
  if (held > peak) peak = held;
}
inline void OnFree(const volatile void* pointer) {
  if (counting && pointer) held -= static_cast<long long>(__sanitizer_get_allocated_size(pointer));
}
}  // namespace heap_peak

// Bytes above what was held before the call, at the call's peak; blocks freed
// during the call that it did not allocate count against it, as they should.
inline std::optional<long long> HeapPeakOf(const std::function<void()>& call) {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(heap_peak::OnMalloc, heap_peak::OnFree);
  if (!installed) return std::nullopt;
  heap_peak::held = heap_peak::peak = 0;
  heap_peak::counting = true;
  try {
    call();
  } catch (...) {
    heap_peak::counting = false;
    throw;
  }
  heap_peak::counting = false;
  return heap_peak::peak;
}
#else
// Without the sanitizer's allocator nothing is measured here; the Windows
// programs' peaks are measured under Wine (quorshift_tests).
inline std::optional<long long> HeapPeakOf(const std::function<void()>& call) {
  call();
  return std::nullopt;
}
#endif
