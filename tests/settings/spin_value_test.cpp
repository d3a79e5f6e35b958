/*
 * Checks SteppedSpinText and ReadSpinNumber as plain functions, with tables of cases and no
 * widgets. SpinRules hold two pairs of limits: the first bounds a plain number and the second a
 * number followed by a percent sign, so under kResizeWidth 150% ends at 100%.
 */
#include "settings/spin_value.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace kolvane {
namespace {

constexpr SpinRules kQuality{{0, 100}, {0, 100}};
constexpr SpinRules kResizeWidth{{0, 10000}, {0, 100}};
constexpr SpinRules kHue{{-100, 100}, {0, 100}};
constexpr SpinRules kFromFive{{5, 50}, {0, 100}};
// Both pairs span all of int, so at the ends only overflow could stop a step.
constexpr SpinRules kWholeInt{{INT_MIN, INT_MAX}, {INT_MIN, INT_MAX}};

struct StepCase {
  const char* text;
  int amount;
  SpinRules rules;
  const char* expected;
};

TEST(SpinValueTest, StepsAndCorrectsTheText) {
  // A step first truncates toward zero to a multiple of the amount, then adds the amount: 7 by 5
  // becomes 5 and then 10, and -7 by -5 becomes -5 and then -10. Step 0 only reads and clamps, so
  // an empty text under kFromFive becomes 5.
  const StepCase cases[] = {
      // Correction (step 0): read as atoi reads, held to the limits of the value's kind.
      {"20000", 0, kResizeWidth, "10000"},
      {"150%", 0, kResizeWidth, "100%"},
      {"12abc", 0, kResizeWidth, "12"},
      {"", 0, kResizeWidth, "0"},
      {"abc", 0, kHue, "0"},
      {"", 0, kFromFive, "5"},
      {" \t-42xyz", 0, kHue, "-42"},
      {"+8", 0, kHue, "8"},
      {"50 %", 0, kQuality, "50%"},
      {"%", 0, kQuality, "0%"},
      {"-3%", 0, kHue, "0%"},
      {"99999999999", 0, kResizeWidth, "10000"},
      {"4294967291", 0, kQuality, "100"},  // a stored -5 shown unsigned
      // Steps move to the next multiple of the amount, truncating toward zero.
      {"100", 1, kHue, "100"},
      {"99", 1, kHue, "100"},
      {"-100", -1, kHue, "-100"},
      {"75", -5, kQuality, "70"},
      {"75", -10, kQuality, "60"},
      {"75", 5, kQuality, "80"},
      {"7", 5, kQuality, "10"},
      {"10", 5, kQuality, "15"},
      {"7", -5, kQuality, "0"},
      {"-7", 5, kHue, "0"},
      {"-7", -5, kHue, "-10"},
      {"95%", 5, kQuality, "100%"},
      {"12abc%", 1, kQuality, "13%"},
      // Extremes neither overflow nor wrap.
      {"2147483647", 1, kWholeInt, "2147483647"},
      {"-2147483648", -1, kWholeInt, "-2147483648"},
      {"-2147483648", -7, kWholeInt, "-2147483648"},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(SteppedSpinText(c.text, c.amount, c.rules), c.expected)
        << '"' << c.text << "\" stepped by " << c.amount;
  }
}

TEST(SpinValueTest, ReadsTheLeadingNumberAsAtoiDoes) {
  EXPECT_EQ(ReadSpinNumber("\n\v\f\r 17"), 17);
  EXPECT_EQ(ReadSpinNumber("- 5"), 0);
  EXPECT_EQ(ReadSpinNumber("--5"), 0);
  EXPECT_EQ(ReadSpinNumber("x5"), 0);
  // Unlike atoi, out-of-range digits saturate at the int limits instead of overflowing, and a sign
  // must be followed directly by digits.
  EXPECT_EQ(ReadSpinNumber("2147483648"), INT_MAX);
  EXPECT_EQ(ReadSpinNumber("-2147483648"), INT_MIN);
  EXPECT_EQ(ReadSpinNumber("-99999999999999999999999"), INT_MIN);
}

}  // namespace
}  // namespace kolvane
