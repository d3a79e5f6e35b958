/*
 * Checks DialogIntRead against a table of texts: a whole decimal number, with blanks around it
 * allowed and a leading minus only for a signed read, comes back as its value, and every other
 * text reads as 0.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kolvane {
namespace {

struct DialogReadCase {
  const char* text;
  bool signedRead;
  std::int64_t expected;
};

TEST(TextTest, DialogIntReadTakesOnlyWholeNumbers) {
  // The limits are the 32-bit ranges, signed or unsigned as asked; one past either end, like
  // 2147483648, reads as 0.
  const DialogReadCase cases[] = {
      {"75", true, 75},
      {" \t75  ", true, 75},
      {"-5", true, -5},
      {"-5", false, 0},
      {"0", false, 0},
      {"", true, 0},
      {"   ", true, 0},
      {"-", true, 0},
      {"+5", true, 0},
      {"50%", true, 0},
      {"12abc", true, 0},
      {"1 2", true, 0},
      {"- 5", true, 0},
      {"2147483647", true, 2147483647},
      {"2147483648", true, 0},
      {"-2147483648", true, -2147483648LL},
      {"-2147483649", true, 0},
      {"4294967295", false, 4294967295LL},
      {"4294967296", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const DialogReadCase& c : cases) {
    EXPECT_EQ(DialogIntRead(c.text, c.signedRead), c.expected)
        << '"' << c.text << '"' << (c.signedRead ? " signed" : " unsigned");
  }
}

}  // namespace
}  // namespace kolvane
