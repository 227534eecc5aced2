#pragma once
// The service unit both programs are built on: running a console command with
// its output captured, the PowerShell lock-screen bridge, the WOW64 guard, the
// path-name test and the activity log; and, for the configuration program
// only, the account queries and the logon task.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "text/LineList.h"

// Dispatches the window messages waiting for the calling thread while a child runs.
using MessagePump = std::function<void()>;

// Dispatches every message waiting for the calling thread.
void PumpWaitingMessages();

// The size the activity log is held under.
inline constexpr std::int32_t kLogLimit = 1048576;

// How long the Windows Runtime's operations may take, all together, where the
// lock-screen image is set without PowerShell.
inline constexpr std::chrono::milliseconds kRuntimeDeadline{10000};

// What a caller of RunAndCapture may add to the command line and folder.
struct RunOptions {
  // The program to start; when empty, the command line's first word, found by
  // the system's search for executables.
  std::string applicationName;
  // A child still running after this long is ended, with all it started.
  std::uint32_t deadlineSeconds = 60;
  // Receives the system's error code when the child cannot be started.
  std::uint32_t* startError = nullptr;
  // Starts the program with the WOW64 file-system redirection off, so that a
  // 32-bit program on 64-bit Windows reaches the 64-bit system folder; it is
  // back on before the wait, while the pump may load DLLs on this thread.
  bool withoutWow64Redirection = false;
};

// Runs a console command line without a window, in `workingFolder`, and gives
// its exit code; 1 also stands for a child that could not be started and for
// one stopped at the deadline, which adds the line "The program was stopped
// after N seconds." Standard output and standard error land in `lines`
// (converted from the OEM code page).
std::uint32_t RunAndCapture(const std::string& commandLine, const std::string& workingFolder,
                            const MessagePump& pump = {}, LineList* lines = nullptr, const RunOptions& options = {});

// The path of the current lock-screen image, or the empty text.
std::string GetLockScreenImage(const std::string& logFile, const std::string& workingFolder,
                               const MessagePump& pump = {});
// Makes `imagePath` the lock-screen image through PowerShell and PoshWinRT.dll
// in `installFolder`; without the library, through the Windows Runtime
// directly, whose operations may take `runtimeDeadline`, except in a 32-bit
// program on 64-bit Windows, where Windows does not support that call: there
// the 64-bit PowerShell waits for it through AsTask. Failures go to `logFile`,
// and so does a policy that holds the lock screen, which stops the set before
// anything is started. True when the set did not fail.
bool SetLockScreenImage(const std::string& imagePath, const std::string& logFile, const std::string& installFolder,
                        const MessagePump& pump = PumpWaitingMessages,
                        std::chrono::milliseconds runtimeDeadline = kRuntimeDeadline);

// WOW64 file-system redirection, for a 32-bit program on 64-bit Windows.
bool IsWow64();
bool DisableWow64Redirection(void** cookie);
bool RevertWow64Redirection(void* cookie);

// Turns the calling thread's WOW64 redirection off while it lives, when asked
// and where there is one. Keep it around the one call that needs it: every DLL
// the thread loads meanwhile is looked for in the 64-bit system folder.
class Wow64RedirectionOff {
 public:
  explicit Wow64RedirectionOff(bool wanted = true);
  ~Wow64RedirectionOff();
  Wow64RedirectionOff(const Wow64RedirectionOff&) = delete;
  Wow64RedirectionOff& operator=(const Wow64RedirectionOff&) = delete;

 private:
  void* cookie_ = nullptr;
  bool turnedOff_ = false;
};

// True when the text holds none of "*", "?" and "|".
bool IsValidPathName(const std::string& text);

// Appends one timestamped entry and cuts the file's head when it grows over `limit`.
// Readers that let the file be written may hold it open; our writers take
// turns, and one that finds the file held by a writer or by a reader that
// refuses writers waits a second for it, then drops the entry. A cut that
// cannot be made is tried again at the next entry, and the file takes entries
// up to twice `limit`. Where the file cannot take the entry (access denied, a
// read-only file or medium, a folder of its name, a full volume, twice its
// limit reached), the entry goes to the file of the same name in
// "%LOCALAPPDATA%\Quorvane\" instead, held the same way; where that fails
// too, it is dropped.
void WriteToLog(const std::string& logFile, const std::string& message, std::int32_t limit = kLogLimit);
// The file's size after the write; 0 on any failure. A file held elsewhere is
// waited for as WriteToLog waits.
std::int64_t AppendToFile(const std::string& path, const std::string& text);
// Keeps the longest tail that starts behind an LF and is shorter than `limit`.
void TrimFileHead(const std::string& path, std::int32_t limit);

// The name of the account the program runs under, without its domain;
// "Administrator" when the system does not tell it.
std::string GetLoggedUserName();
// The same, from a query shaped like GetUserNameA (tests choose its answer).
std::string LoggedUserNameFrom(const std::function<bool(char* buffer, std::uint32_t* size)>& query);
// The running user's account ("DOMAIN\\name") and SID string; each empty when
// it cannot be determined.
void GetUserAccountAndSid(std::string& account, std::string& sid);
// The temporary folder in its long form, ending with a backslash; empty when
// the system reports none or the folder is not there.
std::string GetTempDirectory();
// The temporary folder as the system names it (TMP, then TEMP...), there or
// not; empty when it names none.
std::string ReportedTempDirectory();
// The long form of an existing path; empty when the system cannot make one.
std::string LongPathName(const std::string& path);

// Writes the logon task's definition file, replacing any file of that name,
// and gives the text written. Raises WinError when the file cannot be written.
std::string CreateTaskXml(const std::string& fileName, const std::string& userName, const std::string& account,
                          const std::string& command, const std::string& sid);
// How long an elevated program is waited for: an unelevated program cannot end
// it, and the window must not hang on it.
inline constexpr std::chrono::seconds kElevatedDeadline{60};

// What became of an elevated launch; true when the program was launched.
struct ElevatedRun {
  // A plain answer: launched and ended with exit code 0, or not launched.
  ElevatedRun(bool launched = false) : launched(launched) {
    if (launched) exitCode = 0;
  }
  explicit operator bool() const noexcept { return launched; }

  bool launched = false;
  // Once the program has ended; none when it could not be read.
  std::optional<std::uint32_t> exitCode;
  // Set when the program had not ended by the deadline: the deadline.
  std::optional<std::chrono::seconds> gaveUpAfter;
};

// Runs a program elevated and hidden and waits until it has ended or the
// deadline has passed, pumping messages every 50 ms.
ElevatedRun RunElevated(const std::string& programFile, const std::string& parameters,
                        const MessagePump& pump = PumpWaitingMessages,
                        std::chrono::seconds deadline = kElevatedDeadline);

// How the logon task operations launch schtasks.exe; tests may choose another way.
using ElevatedLaunch = std::function<ElevatedRun(const std::string& programFile, const std::string& parameters)>;
// RunElevated with the program's own message pump.
ElevatedRun LaunchElevated(const std::string& programFile, const std::string& parameters);
// The system folder's schtasks.exe, by its full path.
std::string SystemSchtasks();

// Creates or replaces the task that starts the install folder's quorshift.exe
// at the user's logon and unlock, unless the Task Scheduler shows the task this
// would register and the record says it was; failures go to `logFile`. A
// registration that cannot be made at all (the user's account or SID unread,
// no temporary folder, the definition file not written) also gives the line
// it logged, for the user to see; a declined prompt or a schtasks.exe that
// refused the task is only logged.
std::optional<std::string> RegisterLogonTask(const std::string& userName, const std::string& installFolder,
                                             const std::string& logFile, const ElevatedLaunch& launch = LaunchElevated);
// Deletes the task, then the user's task folder, as far as the Task Scheduler
// shows them (both when it cannot tell); failures go to `logFile`.
void RemoveLogonTask(const std::string& userName, const std::string& logFile,
                     const ElevatedLaunch& launch = LaunchElevated);
