/*
 * Checks splitting a text into lines at CR, LF or CR LF, and joining lines with CR LF after each.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "text/LineList.h"

namespace {

struct SplitCase {
  const char* name;
  std::string text;
  LineList lines;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, EndsLinesAtEveryKindOfBreak) { EXPECT_EQ(SplitLines(GetParam().text), GetParam().lines); }

// CR LF is one break, but LF CR is two. A break ends a line and starts none, so "\r\n\n" gives two
// empty lines, not three.
INSTANTIATE_TEST_SUITE_P(
    Breaks, SplitLinesTest,
    testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"NoBreak", "abc", {"abc"}},
                    SplitCase{"CrLf", "a\r\nb", {"a", "b"}}, SplitCase{"LoneCr", "a\rb", {"a", "b"}},
                    SplitCase{"LoneLf", "a\nb", {"a", "b"}}, SplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                    SplitCase{"EmptyLineInside", "a\r\n\r\nb", {"a", "", "b"}},
                    SplitCase{"TrailingCrLfStartsNoLine", "a\r\nb\r\n", {"a", "b"}},
                    SplitCase{"TrailingLoneCr", "a\r", {"a"}}, SplitCase{"OnlyBreaks", "\r\n\n", {"", ""}},
                    SplitCase{"MixedBreaks", "x\ry\nz\r\n", {"x", "y", "z"}}),
    CaseName());

TEST(JoinLinesTest, EndsEveryLineWithCrLf) {
  EXPECT_EQ(JoinLines({}), "");
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

}  // namespace
