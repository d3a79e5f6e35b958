#pragma once
// The arithmetic of the numeric spin boxes, free of widgets: how a box's text is read, stepped,
// held to its limits and written back.

#include <string>
#include <string_view>

namespace kolvane {

// A value ending in this sign is held to the percent limits and keeps the sign when rewritten.
inline constexpr char kPercentSign = '%';

struct SpinLimits {
  int minimum = 0;
  int maximum = 100;
};

struct SpinRules {
  SpinLimits absolute;  // for a value written without "%"
  SpinLimits percent;   // for a value ending in "%"
};

// The number at the start of the text as C's atoi reads it: leading white space, an optional sign,
// decimal digits; 0 when there is none. Out of range it saturates at INT_MIN / INT_MAX rather than
// overflow.
int ReadSpinNumber(std::string_view text);

// Steps `value` by `amount` to the next multiple of it: amount × (value ÷ amount + 1), the division
// truncating toward zero (7 by 5 gives 10, 7 by -5 gives 0; ±1 adds or takes one). An amount of 0
// leaves the value. Computed wide, so extreme values cannot overflow.
long long StepSpinValue(int value, int amount);

bool EndsWithPercent(std::string_view text);

// The box's new text after a step by `amount` (0: correction only): the value read, stepped, held
// to the percent limits when the text ends with "%" (else to the absolute ones), written in decimal
// with the "%" kept.
std::string SteppedSpinText(std::string_view text, int amount, const SpinRules& rules);

}  // namespace kolvane
