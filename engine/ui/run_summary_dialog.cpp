/*
 * Builds the end-of-run window from a RunOutcomes: a headline chosen by the kind of trouble, a
 * flat list with one row per file that was not converted, was damaged or went over the size limit,
 * and one line of counts. The window is sized from the font's average character width, capped by
 * the screen. ShowIfNeeded decides whether it opens at all and leaves it to delete itself when
 * closed.
 */
#include "engine/ui/run_summary_dialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/byte_text.h"
#include "platform/ui/window_buttons.h"

namespace kolvane {

namespace {

const QString kCaption = QStringLiteral("Kolvane");
constexpr int kVisibleRows = 10;      // rows the list shows before it scrolls
constexpr int kFileColumnChars = 45;  // the file column's width at first, in average characters
constexpr int kWindowChars = 120;     // the window's width at first, within the screen

// The checks go in order and the first that holds picks the line: any unconverted file wins over a
// stopped run, and a stopped run wins over damage. With every file converted and reached and none
// damaged, the size-limit line is the one left.
QString Headline(const RunOutcomes& outcomes) {
  if (!outcomes.AllConverted()) return RunSummaryDialog::tr("Not every file was converted.");
  if (outcomes.NotReachedCount() > 0) {
    return RunSummaryDialog::tr("The conversion was stopped before it came to every file.");
  }
  if (outcomes.DamagedFiles().empty())
    return RunSummaryDialog::tr(
        "Every file was converted, but some files are larger than the size limit even at the lowest quality.");
  return RunSummaryDialog::tr(
      "Every file was converted, but some files are damaged: their pictures may be incomplete.");
}

// The return after the switch covers a value outside the four kinds, which gives an empty cell.
QString WhatHappened(RunOutcomes::Kind kind) {
  switch (kind) {
    case RunOutcomes::Kind::Skipped: return RunSummaryDialog::tr("Skipped");
    case RunOutcomes::Kind::Collided: return RunSummaryDialog::tr("Not converted, same output name");
    case RunOutcomes::Kind::Unreadable: return RunSummaryDialog::tr("Not readable");
    case RunOutcomes::Kind::Failed: return RunSummaryDialog::tr("Failed, the run stopped");
  }
  return {};
}

// Converted always comes first; every other part appears only when its count is nonzero. For
// example, 12 converted, 2 skipped and 3 not reached give "Converted: 12    Skipped: 2    Not
// reached: 3".
QString CountsText(const RunOutcomes& outcomes) {
  QStringList parts{RunSummaryDialog::tr("Converted: %1").arg(outcomes.ConvertedCount())};
  if (const auto damaged = outcomes.DamagedFiles().size()) parts << RunSummaryDialog::tr("Damaged: %1").arg(damaged);
  if (const auto over = outcomes.OverSizeLimitFiles().size()) {
    parts << RunSummaryDialog::tr("Over the size limit: %1").arg(over);
  }
  // QT_TRANSLATE_NOOP only marks these texts for extraction, under the class's full name as
  // context. The tr call below looks them up at run time in that same context, so the context
  // string must match the class's qualified name.
  const std::pair<RunOutcomes::Kind, const char*> kinds[] = {
      {RunOutcomes::Kind::Skipped, QT_TRANSLATE_NOOP("kolvane::RunSummaryDialog", "Skipped: %1")},
      {RunOutcomes::Kind::Collided, QT_TRANSLATE_NOOP("kolvane::RunSummaryDialog", "Same output name: %1")},
      {RunOutcomes::Kind::Unreadable, QT_TRANSLATE_NOOP("kolvane::RunSummaryDialog", "Not readable: %1")},
      {RunOutcomes::Kind::Failed, QT_TRANSLATE_NOOP("kolvane::RunSummaryDialog", "Failed: %1")}};
  for (const auto& [kind, text] : kinds) {
    if (const std::uint64_t count = outcomes.CountOf(kind)) parts << RunSummaryDialog::tr(text).arg(count);
  }
  if (const std::uint64_t count = outcomes.NotReachedCount()) {
    parts << RunSummaryDialog::tr("Not reached: %1").arg(count);
  }
  return parts.join(QStringLiteral("    "));
}

// The item is created with the tree as parent, so it is appended as a top-level row and owned by
// the tree. The tooltips give the whole path and reason when a cell is elided.
void AddRow(QTreeWidget* files, const std::string& file, const QString& whatHappened, const std::string& why) {
  const QString path = FromBytes(file);
  const QString reason = QString::fromStdString(why);
  auto* row = new QTreeWidgetItem(files, {path, whatHappened, reason});
  row->setToolTip(0, path);
  row->setToolTip(2, reason);
}

}  // namespace

RunSummaryDialog::RunSummaryDialog(const RunOutcomes& outcomes, QWidget* owner)
    : QDialog(owner),
      files_(new QTreeWidget(this)),
      headline_(new QLabel(Headline(outcomes), this)),
      counts_(new QLabel(CountsText(outcomes), this)) {
  // The close box and the Close button both end in reject, which closes the window.
  SetDialogButtons(this, CloseBox::Offered);
  setWindowTitle(kCaption);
  setSizeGripEnabled(true);

  const QStringList columns = {tr("File"), tr("What happened"), tr("Reason")};
  files_->setColumnCount(static_cast<int>(columns.size()));
  files_->setHeaderLabels(columns);
  files_->setAccessibleName(tr("Files not converted, damaged or over the size limit"));
  // Rows have no children, so the tree's root decoration is turned off.
  files_->setRootIsDecorated(false);
  files_->setUniformRowHeights(true);
  files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  files_->setTextElideMode(Qt::ElideMiddle);  // a long path keeps its file name in view
  // Rows go in a fixed order: files not converted, then damaged ones, then those over the size
  // limit.
  for (const RunOutcomes::NotConverted& file : outcomes.NotConvertedFiles()) {
    AddRow(files_, file.file, WhatHappened(file.kind), file.reason);
  }
  for (const RunOutcomes::DamagedFile& file : outcomes.DamagedFiles()) {
    AddRow(files_, file.file, tr("Converted, the file is damaged"), file.reason);
  }
  for (const RunOutcomes::DamagedFile& file : outcomes.OverSizeLimitFiles()) {
    AddRow(files_, file.file, tr("Converted, over the size limit"), file.reason);
  }
  const QFontMetrics metrics(files_->font());
  // At an average character width of 7 px the file column starts at 315 px. Because the header
  // stretches its last section by default, the reason column takes whatever width is left.
  files_->setColumnWidth(0, metrics.averageCharWidth() * kFileColumnChars);
  files_->resizeColumnToContents(1);
  // Room for ten rows below the header: a 24 px header with 16 px lines gives a minimum of 184 px.
  files_->setMinimumHeight(files_->header()->sizeHint().height() + metrics.lineSpacing() * kVisibleRows);
  counts_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headline_);
  // A stretch factor of 1 lets the list take any height the user adds by resizing.
  layout->addWidget(files_, 1);
  layout->addWidget(counts_);
  layout->addWidget(buttons);
  // At 7 px per character the width is 840 px, but an 800 px available screen caps it at 720 px.
  // Without a screen no cap applies. The height comes from the layout's size hint.
  int width = metrics.averageCharWidth() * kWindowChars;
  if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
    width = std::min(width, screen->availableGeometry().width() * 9 / 10);
  }
  resize(width, sizeHint().height());
}

// The window deletes itself on close, so the returned pointer is valid only until the user closes
// it.
RunSummaryDialog* RunSummaryDialog::ShowIfNeeded(const RunOutcomes& outcomes, QWidget* owner) {
  if (!outcomes.WorthASummary()) return nullptr;
  auto* dialog = new RunSummaryDialog(outcomes, owner);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return dialog;
}

}  // namespace kolvane
