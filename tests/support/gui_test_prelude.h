#pragma once
// Put before every widget test's own code by the build: Qt under GoogleTest.
//
// Qt's check macros write to QtTest's log, which only QTest::qExec reads: in a GoogleTest program a
// failed QVERIFY or QTRY_COMPARE reports nothing and the test passes. They are poisoned once QtTest
// has defined them, so that using one fails to compile; support/gui_wait.h has the waits that fail
// the test.

#include <QString>
#include <QTest>

#include <ostream>

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

#undef QVERIFY
#undef QVERIFY2
#undef QCOMPARE
#undef QCOMPARE_EQ
#undef QCOMPARE_NE
#undef QCOMPARE_LT
#undef QCOMPARE_LE
#undef QCOMPARE_GT
#undef QCOMPARE_GE
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY2_WITH_TIMEOUT
#undef QTRY_COMPARE
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE_EQ
#undef QTRY_COMPARE_NE
#undef QTRY_COMPARE_LT
#undef QTRY_COMPARE_LE
#undef QTRY_COMPARE_GT
#undef QTRY_COMPARE_GE
#undef QTRY_COMPARE_EQ_WITH_TIMEOUT
#undef QTRY_COMPARE_NE_WITH_TIMEOUT
#undef QTRY_COMPARE_LT_WITH_TIMEOUT
#undef QTRY_COMPARE_LE_WITH_TIMEOUT
#undef QTRY_COMPARE_GT_WITH_TIMEOUT
#undef QTRY_COMPARE_GE_WITH_TIMEOUT
#undef QVERIFY_THROWS_EXCEPTION
#undef QVERIFY_THROWS_NO_EXCEPTION
#undef QVERIFY_EXCEPTION_THROWN
#undef QFAIL
#undef QSKIP
#undef QEXPECT_FAIL
#undef QWARN
#undef QFETCH
#undef QTEST

#pragma GCC poison QVERIFY QVERIFY2 QCOMPARE QCOMPARE_EQ QCOMPARE_NE QCOMPARE_LT QCOMPARE_LE QCOMPARE_GT QCOMPARE_GE
#pragma GCC poison QTRY_VERIFY QTRY_VERIFY2 QTRY_VERIFY_WITH_TIMEOUT QTRY_VERIFY2_WITH_TIMEOUT
#pragma GCC poison QTRY_COMPARE QTRY_COMPARE_WITH_TIMEOUT QTRY_COMPARE_EQ QTRY_COMPARE_NE QTRY_COMPARE_LT
#pragma GCC poison QTRY_COMPARE_LE QTRY_COMPARE_GT QTRY_COMPARE_GE QTRY_COMPARE_EQ_WITH_TIMEOUT
#pragma GCC poison QTRY_COMPARE_NE_WITH_TIMEOUT QTRY_COMPARE_LT_WITH_TIMEOUT QTRY_COMPARE_LE_WITH_TIMEOUT
#pragma GCC poison QTRY_COMPARE_GT_WITH_TIMEOUT QTRY_COMPARE_GE_WITH_TIMEOUT
#pragma GCC poison QVERIFY_THROWS_EXCEPTION QVERIFY_THROWS_NO_EXCEPTION QVERIFY_EXCEPTION_THROWN
#pragma GCC poison QFAIL QSKIP QEXPECT_FAIL QWARN QFETCH QTEST
