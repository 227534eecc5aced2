// Times, in one run and interleaved, how long Quorvane takes from its start
// until its window is visible and painted, against a minimal window program,
// and prints the medians and their ratio. The PowerShell double answers the
// query for the current image only after a delay, so the time measured is
// the window's own; the benchmark checks that the start-up had not ended yet.
//   window_start.exe [--smoke] ROUNDS QUORVANE_EXE MINIMAL_EXE [MINIMAL_LIKE_EXE]
// The last is the minimal program with Quorvane's manifest and system
// imports: the part of the difference that those cost by themselves.
// A smoke run (--smoke, which window_start.sh passes in one) does not fail
// when a window was painted after the query returned: that is a race, which
// one round on a loaded machine can lose with nothing wrong.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LockScreenLayout.h"
#include "WindowBench.h"
#include "WindowDriver.h"

namespace {

using window_bench::Median;
using window_bench::Now;

BOOL CALLBACK AnyChildUnpainted(HWND child, LPARAM unpainted) {
  if (::IsWindowVisible(child) && ::GetUpdateRect(child, nullptr, FALSE)) *reinterpret_cast<bool*>(unpainted) = true;
  return TRUE;
}

bool Painted(HWND window) {
  if (!::IsWindowVisible(window) || ::GetUpdateRect(window, nullptr, FALSE)) return false;
  bool unpainted = false;
  ::EnumChildWindows(window, &AnyChildUnpainted, reinterpret_cast<LPARAM>(&unpainted));
  return !unpainted;
}

struct Run {
  double seconds = 0;
  double visible = 0;  // when the window was first seen, painted or not
  bool beforeStartup = true;
};

[[noreturn]] void EndedEarly(const std::string& program, const char* before) {
  std::fprintf(stderr, "%s ended before its window %s\n", program.c_str(), before);
  std::exit(1);
}

// Starts the program, waits until its window is painted, then closes it.
Run TimeOne(const std::string& program, const char* className, UINT closeMessage) {
  const double start = Now();
  const window_bench::Started started = window_bench::StartOrExit(program);
  HWND window = nullptr;
  while (!(window = FindProcessWindow(started.id, className))) {
    if (started.Ended()) EndedEarly(program, "showed");
    ::Sleep(1);
  }
  const double visible = Now() - start;
  while (!Painted(window)) {
    if (started.Ended()) EndedEarly(program, "was painted");
    ::Sleep(1);
  }
  Run run{Now() - start, visible};
  if (const HWND folder = FindControl(window, kFolderEdit)) run.beforeStartup = TextOf(folder).empty();
  window_bench::CloseAndWait(started, window, closeMessage);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
  if (smoke) {
    --argc;
    ++argv;
  }
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: window_start [--smoke] ROUNDS QUORVANE_EXE MINIMAL_EXE [MINIMAL_LIKE_EXE]\n");
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[1]));
  const bool like = argc == 5;
  std::vector<double> quorvane, minimal, quorvaneVisible, minimalVisible, minimalLike;
  bool allBeforeStartup = true;
  TimeOne(argv[2], kLockScreenFormClass, kWmAppExit);  // warms the file cache and Wine's own processes
  TimeOne(argv[3], "MinimalWindow", WM_CLOSE);
  for (int i = 0; i < rounds; ++i) {
    const Run run = TimeOne(argv[2], kLockScreenFormClass, kWmAppExit);
    quorvane.push_back(run.seconds);
    quorvaneVisible.push_back(run.visible);
    allBeforeStartup = allBeforeStartup && run.beforeStartup;
    const Run floor = TimeOne(argv[3], "MinimalWindow", WM_CLOSE);
    minimal.push_back(floor.seconds);
    minimalVisible.push_back(floor.visible);
    if (like) minimalLike.push_back(TimeOne(argv[4], "MinimalWindow", WM_CLOSE).seconds);
  }
  const double q = Median(quorvane), m = Median(minimal);
  std::printf("start until the window is visible and painted, median of %d:\n", rounds);
  std::printf("  Quorvane        %.3f s (visible after %.3f s)%s\n", q, Median(quorvaneVisible),
              allBeforeStartup ? ", before the query for the current image returned" : "");
  std::printf("  minimal window  %.3f s (visible after %.3f s)\n", m, Median(minimalVisible));
  if (like) std::printf("  minimal window with Quorvane's manifest and imports  %.3f s\n", Median(minimalLike));
  std::printf("  ratio Quorvane / minimal: %.2f\n", q / m);
  if (like) std::printf("  ratio Quorvane / minimal with the manifest and imports: %.2f\n", q / Median(minimalLike));
  if (smoke) {
    std::printf("  smoke run: not judged whether each window was painted before the query returned (a full run is)\n");
    return 0;
  }
  if (allBeforeStartup) return 0;
  std::fprintf(stderr,
               "a window was painted only after the query for the current image returned, so Quorvane's "
               "time holds the query's\n");
  return 1;
}
