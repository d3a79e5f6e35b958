/*
 * Works out a spin box's next text without any widget. ReadSpinNumber takes the leading number as
 * atoi would. StepSpinValue moves it to the next multiple of the step, in long long.
 * SteppedSpinText holds the result to the percent or absolute limits, chosen by a trailing "%",
 * and writes it back with the sign kept.
 */
#include "settings/spin_value.h"

#include <algorithm>
#include <climits>

namespace kolvane {

namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

long long HoldWithin(long long value, const SpinLimits& limits) {
  if (value < limits.minimum) return limits.minimum;
  if (value > limits.maximum) return limits.maximum;
  return value;
}

}  // namespace

int ReadSpinNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Accumulate the magnitude, stopping once it passes what an int can hold.
  constexpr long long kBeyondInt = static_cast<long long>(INT_MAX) + 2;
  long long magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    // Capping at INT_MAX + 2 keeps magnitude × 10 far from overflowing long long, however many
    // digits follow, while a capped value still clamps to INT_MAX or, negated, to INT_MIN.
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kBeyondInt);
  }
  const long long value = negative ? -magnitude : magnitude;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

long long StepSpinValue(int value, int amount) {
  if (amount == 0) return value;
  const long long a = amount;
  return a * (value / a + 1);  // C++ division truncates toward zero
}

bool EndsWithPercent(std::string_view text) { return !text.empty() && text.back() == kPercentSign; }

std::string SteppedSpinText(std::string_view text, int amount, const SpinRules& rules) {
  const bool percent = EndsWithPercent(text);
  const long long stepped = StepSpinValue(ReadSpinNumber(text), amount);
  std::string result = std::to_string(HoldWithin(stepped, percent ? rules.percent : rules.absolute));
  if (percent) result += kPercentSign;
  return result;
}

}  // namespace kolvane
