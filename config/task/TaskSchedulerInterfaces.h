#pragma once
// The one Task Scheduler interface the look-up reads that the mingw headers
// lack, declared as the Windows SDK's taskschd.idl declares it: IID and method
// order after ITrigger's.

#include <windows.h>
#include <taskschd.h>

// TASK_SESSION_STATE_CHANGE_TYPE: the session change a trigger waits for.
inline constexpr int kTaskSessionUnlock = 8;

struct ISessionStateChangeTrigger : ITrigger {
  virtual HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_UserId(BSTR* user) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_StateChange(int* type) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_StateChange(int type) = 0;
};

inline constexpr IID kIidSessionStateChangeTrigger = {
    0x754DA71B, 0x4385, 0x4475, {0x9D, 0xD9, 0x59, 0x82, 0x94, 0xFA, 0x36, 0x41}};
