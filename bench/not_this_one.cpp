// Times the window's Not This One on a long list of excluded pictures: from
// the click until the list holds the picture on screen, and until the window
// shows the next picture quorshift drew, with the longest the window took
// meanwhile to answer a message (what the user feels as a hung window). The
// list is put back as it was before each round.
//   not_this_one.exe ROUNDS QUORVANE_EXE LIST_FILE
// The PowerShell double names the current image (QV_FAKE_OUTPUT, set by the
// caller); the settings key names the tree, random images on.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LockScreenLayout.h"
#include "WindowBench.h"
#include "WindowDriver.h"
#include "win/Files.h"

namespace {

using window_bench::Median;
using window_bench::Now;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "not_this_one: %s\n", why.c_str());
  std::exit(1);
}

long long SizeOf(const std::string& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

struct Round {
  double listWritten = 0;
  double pictureShown = 0;
  // The longest wait for an answer until the list was written, and in all.
  double longestAnswerToList = 0;
  double longestAnswer = 0;
};

// How long the window takes to answer one message.
double AnswerTime(HWND window) {
  const double start = Now();
  DWORD_PTR result = 0;
  ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &result);
  return Now() - start;
}

Round TimeOne(const std::string& program, const std::string& list, const std::string& listBytes) {
  if (!ReplaceFileContents(list, listBytes)) Fail("cannot put the list back: " + list);
  const window_bench::Started started = window_bench::StartOrExit(program);
  const HWND window = WaitForProcessWindow(started.id, kLockScreenFormClass, 60000);
  if (!window) Fail("no window");
  const HWND button = FindControl(window, kNotThisOneButton), fileBox = FindControl(window, kFileEdit);
  // The start-up has read the settings, the current image and the list.
  if (!WaitUntil([&] { return ::IsWindowEnabled(button) && TextOf(FindControl(window, kExcludedLabel)) != ""; },
                 60000)) {
    Fail("Not This One never became enabled: is the current image in the tree?");
  }
  const std::string before = TextOf(fileBox);
  const long long sizeBefore = SizeOf(list);
  Round round;
  const double start = Now();
  PostClick(button);
  const double deadline = start + 120;
  const auto seeWritten = [&] {
    if (round.listWritten == 0 && SizeOf(list) != sizeBefore) round.listWritten = Now() - start;
    return round.listWritten != 0;
  };
  while (round.pictureShown == 0) {
    seeWritten();
    const double answer = AnswerTime(window);
    round.longestAnswer = std::max(round.longestAnswer, answer);
    // Answered before the list was written: the wait was the list's.
    if (!seeWritten()) round.longestAnswerToList = std::max(round.longestAnswerToList, answer);
    if (TextOf(fileBox) != before) round.pictureShown = Now() - start;
    if (Now() > deadline) Fail("no other picture shown after two minutes");
    ::Sleep(5);
  }
  if (round.listWritten == 0) Fail("the list was not written");
  window_bench::CloseAndWait(started, window, kWmAppExit);
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: not_this_one ROUNDS QUORVANE_EXE LIST_FILE\n");
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[1]));
  const std::string program = argv[2], list = argv[3];
  const auto listBytes = ReadWholeFile(list, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (!listBytes) Fail("cannot read the list " + list);
  TimeOne(program, list, *listBytes);  // warms the file cache and Wine's own processes
  std::vector<double> written, shown, answerToList, answer;
  for (int i = 0; i < rounds; ++i) {
    const Round round = TimeOne(program, list, *listBytes);
    written.push_back(round.listWritten);
    shown.push_back(round.pictureShown);
    answerToList.push_back(round.longestAnswerToList);
    answer.push_back(round.longestAnswer);
  }
  ReplaceFileContents(list, *listBytes);
  std::printf("Not This One, median of %d: the list written after %.3f s, the next picture shown after %.3f s\n",
              rounds, Median(written), Median(shown));
  std::printf("  the longest the window took to answer a message: %.3f s until the list was written, %.3f s in all"
              " (quorshift's run pumps every 100 ms); worst round %.3f s\n",
              Median(answerToList), Median(answer), *std::max_element(answer.begin(), answer.end()));
  return 0;
}
