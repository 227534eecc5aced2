// Stands in for the Windows Runtime classes Windows.Storage.StorageFile and
// Windows.System.UserProfile.LockScreen in the tests: a runtime component that
// the tests register under both class names. Its files carry their path; its
// lock screen takes only its own files. Driven by environment variables, read
// at every call:
//   QV_FAKE_RT_RECORD    file to which it appends a line a call, in UTF-8:
//                        "GetFileFromPathAsync PATH", "SetImageFileAsync PATH", "Cancel STEP"
//   QV_FAKE_RT_STEP      the step that misbehaves: a class name (its activation),
//                        GetFileFromPathAsync or SetImageFileAsync
//   QV_FAKE_RT_OUTCOME   how: "refuse HRESULT" (the call fails), "error HRESULT"
//                        (the operation ends with that error), "cancel" (it ends
//                        cancelled), "never" (it runs until cancelled)
//   QV_FAKE_RT_DELAY_MS  how long every operation runs before it ends
// FakeRuntimeLiveObjects gives the number of its objects still referenced.
#include <windows.h>

#include <activation.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "DoubleSupport.h"
#include "win/ComHandles.h"
#include "win/WinRtInterfaces.h"

// How the lock screen knows a file of its own.
struct IFakeFile : IUnknown {
  virtual const std::wstring& Path() const = 0;
};
__CRT_UUID_DECL(IFakeFile, 0x6c1f3a52, 0x2b7e, 0x4d09, 0x9a, 0x61, 0x3e, 0x0b, 0x5d, 0x7c, 0x48, 0x21)

namespace {

// Not in the mingw headers: the answer for the results of an operation that has not completed.
constexpr HRESULT kIllegalMethodCall = static_cast<HRESULT>(0x8000000E);

std::atomic<long> liveObjects{0};

// What a step is told to do; an empty outcome is to work.
struct Misbehaviour {
  std::string outcome;
  HRESULT code = S_OK;
};

Misbehaviour Told(std::string_view step) {
  if (Environment("QV_FAKE_RT_STEP") != step) return {};
  const std::string outcome = Environment("QV_FAKE_RT_OUTCOME");
  const auto blank = outcome.find(' ');
  if (blank == std::string::npos) return {outcome};
  return {outcome.substr(0, blank), static_cast<HRESULT>(std::strtoul(outcome.c_str() + blank + 1, nullptr, 16))};
}

void Record(const std::string& line) {
  if (const auto file = Environment("QV_FAKE_RT_RECORD"); !file.empty()) AppendRecord(file, line + "\r\n");
}

std::wstring Text(HSTRING string) {
  using RawBuffer = const wchar_t*(WINAPI*)(HSTRING, UINT32*);
  const auto raw = reinterpret_cast<RawBuffer>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("combase.dll"), "WindowsGetStringRawBuffer")));
  UINT32 length = 0;
  const wchar_t* text = raw ? raw(string, &length) : nullptr;
  return text ? std::wstring(text, length) : std::wstring();
}

// The callers are C code of the system or our own: nothing is thrown at them.
template <typename Call>
HRESULT Guarded(Call call) noexcept {
  try {
    return call();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// One COM object with reference counting, agile (it may be called from any
// apartment), answering for `First` and `Others`. It owns itself while
// references remain.
template <typename Self, typename First, typename... Others>
class ComObject : public First, public Others... {
 public:
  ComObject() { ++liveObjects; }

  template <typename... Arguments>
  static ComPtr<First> Make(Arguments&&... arguments) {
    auto object = std::make_unique<Self>(std::forward<Arguments>(arguments)...);
    return ComPtr<First>(static_cast<First*>(object.release()));
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IInspectable) || iid == __uuidof(IAgileObject) ||
        iid == __uuidof(First)) {
      *out = static_cast<First*>(this);
    } else {
      ((iid == __uuidof(Others) && (*out = static_cast<Others*>(this))) || ...);
    }
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      --liveObjects;
      const std::unique_ptr<Self> last(static_cast<Self*>(this));
    }
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override {
    *count = 0;
    *iids = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override {
    *name = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override {
    *level = BaseTrust;
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_{1};
};

class FakeFile final : public ComObject<FakeFile, WinRt::IStorageFile, IFakeFile> {
 public:
  explicit FakeFile(std::wstring path) : path_(std::move(path)) {}
  const std::wstring& Path() const override { return path_; }

 private:
  std::wstring path_;
};

// An operation that ends after the delay, as it was told when it began.
template <typename Self, typename Operation>
class FakeOperation : public ComObject<Self, Operation, IAsyncInfo> {
 public:
  FakeOperation(std::string step, Misbehaviour told)
      : step_(std::move(step)),
        told_(std::move(told)),
        start_(::GetTickCount64()),
        delay_(std::strtoul(Environment("QV_FAKE_RT_DELAY_MS").c_str(), nullptr, 10)) {}

  HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) override {
    *id = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) override {
    *status = Status();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* code) override {
    *code = Status() == Error ? told_.code : S_OK;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Cancel() override {
    return Guarded([this] {
      Record("Cancel " + step_);
      cancelled_ = true;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }

 protected:
  HRESULT Ended() const { return Status() == Completed ? S_OK : kIllegalMethodCall; }

 private:
  AsyncStatus Status() const {
    if (cancelled_) return Canceled;
    if (told_.outcome == "never" || ::GetTickCount64() - start_ < delay_) return Started;
    if (told_.outcome == "error") return Error;
    if (told_.outcome == "cancel") return Canceled;
    return Completed;
  }

  std::string step_;
  Misbehaviour told_;
  ULONGLONG start_;
  ULONGLONG delay_;
  bool cancelled_ = false;
};

// Nothing in the programs waits through a completion handler: the two
// operations refuse one.
class FileOpening final : public FakeOperation<FileOpening, WinRt::IAsyncOperationStorageFile> {
 public:
  FileOpening(Misbehaviour told, ComPtr<WinRt::IStorageFile> file)
      : FakeOperation("GetFileFromPathAsync", std::move(told)), file_(std::move(file)) {}

  HRESULT STDMETHODCALLTYPE put_Completed(WinRt::IAsyncOperationCompletedHandlerStorageFile*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Completed(WinRt::IAsyncOperationCompletedHandlerStorageFile**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetResults(WinRt::IStorageFile** results) override {
    *results = nullptr;
    if (const HRESULT ended = Ended(); FAILED(ended)) return ended;
    file_->AddRef();
    *results = file_.get();
    return S_OK;
  }

 private:
  ComPtr<WinRt::IStorageFile> file_;
};

class ImageSetting final : public FakeOperation<ImageSetting, WinRt::IAsyncAction> {
 public:
  explicit ImageSetting(Misbehaviour told) : FakeOperation("SetImageFileAsync", std::move(told)) {}

  HRESULT STDMETHODCALLTYPE put_Completed(WinRt::IAsyncActionCompletedHandler*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Completed(WinRt::IAsyncActionCompletedHandler**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetResults() override { return Ended(); }
};

// StorageFile and LockScreen have no constructors: their factories only serve
// their static members.
template <typename Self, typename Statics>
class StaticsFactory : public ComObject<Self, IActivationFactory, Statics> {
 public:
  HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable** instance) override {
    *instance = nullptr;
    return E_NOTIMPL;
  }
};

class StorageFileFactory final : public StaticsFactory<StorageFileFactory, WinRt::IStorageFileStatics> {
 public:
  HRESULT STDMETHODCALLTYPE GetFileFromPathAsync(HSTRING path, WinRt::IAsyncOperationStorageFile** operation) override {
    *operation = nullptr;
    return Guarded([&] {
      const std::wstring text = Text(path);
      Record("GetFileFromPathAsync " + Utf8(text));
      auto told = Told("GetFileFromPathAsync");
      if (told.outcome == "refuse") return told.code;
      *operation = FileOpening::Make(std::move(told), FakeFile::Make(text)).release();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE GetFileFromApplicationUriAsync(WinRt::IUriRuntimeClass*,
                                                           WinRt::IAsyncOperationStorageFile**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateStreamedFileAsync(HSTRING, WinRt::IStreamedFileDataRequestedHandler*,
                                                    WinRt::IRandomAccessStreamReference*,
                                                    WinRt::IAsyncOperationStorageFile**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ReplaceWithStreamedFileAsync(WinRt::IStorageFile*,
                                                         WinRt::IStreamedFileDataRequestedHandler*,
                                                         WinRt::IRandomAccessStreamReference*,
                                                         WinRt::IAsyncOperationStorageFile**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateStreamedFileFromUriAsync(HSTRING, WinRt::IUriRuntimeClass*,
                                                           WinRt::IRandomAccessStreamReference*,
                                                           WinRt::IAsyncOperationStorageFile**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ReplaceWithStreamedFileFromUriAsync(WinRt::IStorageFile*, WinRt::IUriRuntimeClass*,
                                                                WinRt::IRandomAccessStreamReference*,
                                                                WinRt::IAsyncOperationStorageFile**) override {
    return E_NOTIMPL;
  }
};

class LockScreenFactory final : public StaticsFactory<LockScreenFactory, WinRt::ILockScreenStatics> {
 public:
  HRESULT STDMETHODCALLTYPE SetImageFileAsync(WinRt::IStorageFile* value, WinRt::IAsyncAction** action) override {
    *action = nullptr;
    ComPtr<IFakeFile> file;
    if (!value || FAILED(value->QueryInterface(__uuidof(IFakeFile), reinterpret_cast<void**>(file.put())))) {
      return E_INVALIDARG;
    }
    return Guarded([&] {
      Record("SetImageFileAsync " + Utf8(file->Path()));
      auto told = Told("SetImageFileAsync");
      if (told.outcome == "refuse") return told.code;
      *action = ImageSetting::Make(std::move(told)).release();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_OriginalImageFile(WinRt::IUriRuntimeClass**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetImageStream(WinRt::IRandomAccessStream**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetImageStreamAsync(WinRt::IRandomAccessStream*, WinRt::IAsyncAction**) override {
    return E_NOTIMPL;
  }
};

}  // namespace

extern "C" HRESULT WINAPI DllGetActivationFactory(HSTRING classId, IActivationFactory** factory) {
  *factory = nullptr;
  return Guarded([&] {
    const std::wstring name = Text(classId);
    if (const auto told = Told(Utf8(name)); told.outcome == "refuse") return told.code;
    if (name == WinRt::kStorageFileClass) {
      *factory = StorageFileFactory::Make().release();
    } else if (name == WinRt::kLockScreenClass) {
      *factory = LockScreenFactory::Make().release();
    } else {
      return CLASS_E_CLASSNOTAVAILABLE;
    }
    return S_OK;
  });
}

extern "C" LONG WINAPI FakeRuntimeLiveObjects() { return liveObjects; }
