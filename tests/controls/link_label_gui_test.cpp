/*
 * Checks LinkLabel, which attaches to an existing QLabel of a dialog by control id and turns it
 * into a link that opens its target. The fixture builds a shown dialog holding one label named
 * through ControlObjectName, plus a RecordingDesktop that collects every opened target in its
 * opened list. Tests attach to the label, set or clear the target, enable or disable the label,
 * and click it. They then judge the result from the recorded targets, the label's cursor and the
 * colours in a grab of the label.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWidget>

#include <algorithm>

#include "controls/link_label.h"
#include "platform/ui/dialog_builder.h"
#include "support/recording_desktop.h"

namespace kolvane {
namespace {

constexpr int kLabelId = 1158;
const QString kAddress = QStringLiteral("https://example.org/kolvane/download");

// Compares RGB only, since QColor::rgb() always reports full alpha, and returns on the first exact
// match.
bool Shows(const QImage& image, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y).rgb() == colour.rgb()) return true;
    }
  }
  return false;
}

// The underline: the longest row of pixels of one colour.
int LongestRun(const QImage& image, const QColor& colour) {
  int longest = 0;
  for (int y = 0; y < image.height(); ++y) {
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
      // A pixel of another colour resets the count, so only unbroken horizontal runs count and no
      // run spans two rows.
      run = image.pixelColor(x, y).rgb() == colour.rgb() ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

class LinkLabelTest : public testing::Test {
 protected:
  LinkLabelTest() {
    dialog.resize(320, 80);
    label = new QLabel(kAddress, &dialog);
    label->setObjectName(ControlObjectName(kLabelId));
    label->setGeometry(10, 10, 300, 24);
    dialog.show();
  }
  QImage Look() const { return label->grab().toImage(); }
  bool ShowsHand() const {
    // The attribute check is needed because cursor() also returns an inherited cursor when none
    // was set on the label.
    return label->testAttribute(Qt::WA_SetCursor) && label->cursor().shape() == Qt::PointingHandCursor;
  }

  // Declared first, so it is built before the dialog and label and destroyed after them.
  test::RecordingDesktop desktop;
  QWidget dialog;
  QLabel* label = nullptr;
};

TEST_F(LinkLabelTest, AttachFindsTheLabelByItsIdOnly) {
  // A wrong id or a null dialog gives null instead of a link.
  EXPECT_EQ(LinkLabel::Attach(&dialog, kLabelId + 1), nullptr);
  EXPECT_EQ(LinkLabel::Attach(nullptr, kLabelId), nullptr);
  LinkLabel* link = LinkLabel::Attach(&dialog, kLabelId);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Label(), label);
  EXPECT_EQ(link->parent(), label);  // it goes with the label
}

TEST_F(LinkLabelTest, FirstClickOpensTheTargetAndTurnsTheTextVisited) {
  LinkLabel* link = LinkLabel::Attach(&dialog, kLabelId);
  link->SetTarget(kAddress);
  EXPECT_TRUE(ShowsHand());
  const QImage before = Look();
  EXPECT_TRUE(Shows(before, LinkLabel::kLinkColour));
  EXPECT_FALSE(Shows(before, LinkLabel::kVisitedColour));
  // An underline shows up as a run of more than 60 pixels in the link colour.
  EXPECT_GT(LongestRun(before, LinkLabel::kLinkColour), 60) << "the text is underlined";

  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_EQ(desktop.opened, QStringList{kAddress});
  // The first click opens the target once and switches the whole text to the visited colour.
  EXPECT_TRUE(link->Visited());
  const QImage after = Look();
  EXPECT_TRUE(Shows(after, LinkLabel::kVisitedColour));
  EXPECT_FALSE(Shows(after, LinkLabel::kLinkColour));

  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_EQ(desktop.opened, (QStringList{kAddress, kAddress})) << "a visited link opens again";
  QTest::mouseClick(label, Qt::RightButton);
  EXPECT_EQ(desktop.opened.size(), 2) << "only the left button opens";
}

TEST_F(LinkLabelTest, ALabelWithoutTargetIsNoLink) {
  LinkLabel* link = LinkLabel::Attach(&dialog, kLabelId);
  // Without a target the label is no link: it shows no hand cursor and clicks open nothing.
  EXPECT_FALSE(link->IsLink());
  EXPECT_FALSE(ShowsHand());
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_TRUE(desktop.opened.isEmpty());
  EXPECT_FALSE(link->Visited());

  link->SetTarget(kAddress);
  EXPECT_TRUE(ShowsHand());
  // An empty target counts as no target.
  link->SetTarget(QString());
  EXPECT_FALSE(ShowsHand()) << "taking the target away takes the hand away";
}

TEST_F(LinkLabelTest, ADisabledLabelLooksEngravedAndOpensNothing) {
  LinkLabel* link = LinkLabel::Attach(&dialog, kLabelId);
  link->SetTarget(kAddress);
  // Disabling removes the hand and the link colour; the text is drawn in the palette's Dark colour
  // instead.
  label->setEnabled(false);
  EXPECT_FALSE(ShowsHand());
  const QImage disabled = Look();
  EXPECT_FALSE(Shows(disabled, LinkLabel::kLinkColour));
  EXPECT_TRUE(Shows(disabled, label->palette().color(QPalette::Dark)));
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_TRUE(desktop.opened.isEmpty());
  EXPECT_FALSE(link->Visited());

  label->setEnabled(true);
  EXPECT_TRUE(ShowsHand());
  EXPECT_TRUE(Shows(Look(), LinkLabel::kLinkColour));
}

}  // namespace
}  // namespace kolvane
