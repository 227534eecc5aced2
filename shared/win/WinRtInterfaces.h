#pragma once
// The Windows Runtime interfaces that setting the lock-screen image calls and
// that the mingw headers lack, declared from the public metadata
// (Windows.Foundation, Windows.Storage, Windows.System.UserProfile): IIDs and
// method order. IInspectable, IAsyncInfo and HSTRING come from the mingw
// headers. Parameters of types that nothing here uses are pointers to
// incomplete types: the slots keep their place in the table, nothing more.

#include <windows.h>

#include <asyncinfo.h>
#include <hstring.h>
#include <inspectable.h>

namespace WinRt {

inline constexpr const wchar_t* kStorageFileClass = L"Windows.Storage.StorageFile";
inline constexpr const wchar_t* kLockScreenClass = L"Windows.System.UserProfile.LockScreen";

// Types that only fill slots of the tables below.
struct IUriRuntimeClass;
struct IRandomAccessStream;
struct IRandomAccessStreamReference;
struct IStreamedFileDataRequestedHandler;
struct IAsyncOperationCompletedHandlerStorageFile;
struct IAsyncActionCompletedHandler;

// Windows.Storage.IStorageFile, the default interface of StorageFile. A file
// only passes from one call to the next here: none of its methods is called.
struct IStorageFile : IInspectable {};

// Windows.Foundation.IAsyncOperation`1<Windows.Storage.StorageFile>.
struct IAsyncOperationStorageFile : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE put_Completed(IAsyncOperationCompletedHandlerStorageFile* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Completed(IAsyncOperationCompletedHandlerStorageFile** handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResults(IStorageFile** results) = 0;
};

// Windows.Foundation.IAsyncAction.
struct IAsyncAction : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE put_Completed(IAsyncActionCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Completed(IAsyncActionCompletedHandler** handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResults() = 0;
};

// Windows.Storage.IStorageFileStatics, the static members of StorageFile.
struct IStorageFileStatics : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE GetFileFromPathAsync(HSTRING path, IAsyncOperationStorageFile** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFileFromApplicationUriAsync(IUriRuntimeClass* uri,
                                                                   IAsyncOperationStorageFile** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateStreamedFileAsync(HSTRING displayNameWithExtension,
                                                            IStreamedFileDataRequestedHandler* dataRequested,
                                                            IRandomAccessStreamReference* thumbnail,
                                                            IAsyncOperationStorageFile** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReplaceWithStreamedFileAsync(IStorageFile* fileToReplace,
                                                                 IStreamedFileDataRequestedHandler* dataRequested,
                                                                 IRandomAccessStreamReference* thumbnail,
                                                                 IAsyncOperationStorageFile** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateStreamedFileFromUriAsync(HSTRING displayNameWithExtension,
                                                                   IUriRuntimeClass* uri,
                                                                   IRandomAccessStreamReference* thumbnail,
                                                                   IAsyncOperationStorageFile** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReplaceWithStreamedFileFromUriAsync(IStorageFile* fileToReplace,
                                                                        IUriRuntimeClass* uri,
                                                                        IRandomAccessStreamReference* thumbnail,
                                                                        IAsyncOperationStorageFile** operation) = 0;
};

// Windows.System.UserProfile.ILockScreenStatics, the static members of LockScreen.
struct ILockScreenStatics : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_OriginalImageFile(IUriRuntimeClass** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetImageStream(IRandomAccessStream** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetImageFileAsync(IStorageFile* value, IAsyncAction** action) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetImageStreamAsync(IRandomAccessStream* value, IAsyncAction** action) = 0;
};

}  // namespace WinRt

// The IIDs, for __uuidof as the mingw headers declare theirs.
__CRT_UUID_DECL(WinRt::IStorageFile, 0xfa3f6186, 0x4214, 0x428c, 0xa6, 0x4c, 0x14, 0xc9, 0xac, 0x73, 0x15, 0xea)
// A parameterised interface: its IID is derived from its signature
// (scripts/winrt_iid.py computes it and checks this line).
__CRT_UUID_DECL(WinRt::IAsyncOperationStorageFile, 0x5e52f8ce, 0xaced, 0x5a42, 0x95, 0xb4, 0xf6, 0x74, 0xdd, 0x84, 0x88,
                0x5e)
__CRT_UUID_DECL(WinRt::IAsyncAction, 0x5a648006, 0x843a, 0x4da9, 0x86, 0x5b, 0x9d, 0x26, 0xe5, 0xdf, 0xad, 0x7b)
__CRT_UUID_DECL(WinRt::IStorageFileStatics, 0x5984c710, 0xdaf2, 0x43c8, 0x8b, 0xb4, 0xa4, 0xd3, 0xea, 0xcf, 0xd0, 0x3f)
__CRT_UUID_DECL(WinRt::ILockScreenStatics, 0x3ee9d3ad, 0xb607, 0x40ae, 0xb4, 0x26, 0x76, 0x31, 0xd9, 0x82, 0x12, 0x69)
