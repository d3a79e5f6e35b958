#pragma once
// Waiting in widget tests: events are handled until a condition holds or the time is up, and then
// a GoogleTest check decides. (Qt's own QTRY_ and QVERIFY macros cannot be used here: they report
// to QtTest's log, which nothing reads under GoogleTest, so a failed one passes in silence.)

#include <gtest/gtest.h>

#include <QTest>

namespace kolvane::test {

// Long enough for a loaded machine; a wait that succeeds ends as soon as its condition holds.
constexpr int kWaitMs = 10000;

// Handles events until `condition` holds or `timeoutMs` passed; returns whether it holds.
template <class Condition>
[[nodiscard]] bool WaitUntil(Condition condition, int timeoutMs = kWaitMs) {
  return QTest::qWaitFor(condition, timeoutMs);
}

}  // namespace kolvane::test

// Waits for `condition`, then fails the test when it does not hold; the message names it.
#define EXPECT_EVENTUALLY(condition) \
  EXPECT_TRUE(::kolvane::test::WaitUntil([&] { return bool(condition); })) << "waited for " #condition
#define ASSERT_EVENTUALLY(condition) \
  ASSERT_TRUE(::kolvane::test::WaitUntil([&] { return bool(condition); })) << "waited for " #condition

// Waits for `actual` to equal `expected`, then compares them, so that a failure shows both values.
#define KOLVANE_AFTER_WAITING_FOR(condition)                                          \
  switch (0)                                                                          \
  case 0:                                                                             \
  default:                                                                            \
    if (static_cast<void>(::kolvane::test::WaitUntil([&] { return bool(condition); })); false) { \
    } else
#define EXPECT_EVENTUALLY_EQ(actual, expected) \
  KOLVANE_AFTER_WAITING_FOR((actual) == (expected)) EXPECT_EQ(actual, expected)
#define ASSERT_EVENTUALLY_EQ(actual, expected) \
  KOLVANE_AFTER_WAITING_FOR((actual) == (expected)) ASSERT_EQ(actual, expected)
