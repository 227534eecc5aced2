#include <gtest/gtest.h>

#include "CaseName.h"
#include "lockscreen/LockScreenRoute.h"

namespace {

struct RouteCase {
  const char* name;
  bool libraryPresent;
  bool wow64;
  SetRoute route;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class RouteTest : public testing::TestWithParam<RouteCase> {};

// The library decides wherever it lies; without it, only a 32-bit program on
// 64-bit Windows leaves the Runtime to the 64-bit PowerShell.
TEST_P(RouteTest, LibraryAndBitnessChooseTheRoute) {
  const auto& c = GetParam();
  EXPECT_EQ(ChooseSetRoute(c.libraryPresent, c.wow64), c.route);
}

INSTANTIATE_TEST_SUITE_P(Cases, RouteTest,
                         testing::Values(RouteCase{"LibraryNativeProcess", true, false, SetRoute::PoshWinRT},
                                         RouteCase{"LibraryUnderWow64", true, true, SetRoute::PoshWinRT},
                                         RouteCase{"NoLibraryNativeProcess", false, false, SetRoute::InProcess},
                                         RouteCase{"NoLibraryUnderWow64", false, true, SetRoute::PowerShellAsTask}),
                         CaseName());

}  // namespace
