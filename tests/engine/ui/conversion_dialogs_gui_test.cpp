/*
 * Drives whole conversion runs through the real Qt dialogs with a scripted user, then checks what
 * the windows showed and which outputs were written. ConversionScene makes a folder of small PNG
 * inputs and an output folder. Its Run starts a BackgroundRun over the inputs and waits until the
 * run reports its end. UserAtDialogs queues the next scripted action before each real question
 * opens, and records the progress window's labels and bar every time a file is shown. Afterwards
 * the cases read the outputs, the summary window the run leaves up, and the dialogs' controls.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <climits>
#include <deque>
#include <functional>

#include "engine/run/conversion_run.h"
#include "engine/run/path_display.h"
#include "engine/ui/conversion_dialogs.h"
#include "engine/ui/overwrite_dialog.h"
#include "engine/ui/progress_dialog.h"
#include "engine/ui/run_summary_dialog.h"
#include "res/resource_ids.h"
#include "support/gui_wait.h"
#include "support/recording_desktop.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::MakeGradientImage;
using test::ReadText;
using test::TempDir;
using test::WriteImage;
using test::WriteText;

// What the user does in the modal window a question opens.
using ModalAction = std::function<void(QWidget* modal)>;

// The window is closed after the failure is reported, so the run is not left waiting on a question
// that no action answers.
void CloseUnexpected(QWidget* modal, const char* expected) {
  ADD_FAILURE() << "expected " << expected << ", found " << (modal ? modal->metaObject()->className() : "nothing");
  if (modal) modal->close();
}

// The button is found by its control id and clicked, as a user would.
ModalAction ClickOverwrite(int buttonId) {
  return [buttonId](QWidget* modal) {
    auto* dialog = qobject_cast<OverwriteDialog*>(modal);
    if (!dialog) return CloseUnexpected(modal, "the overwrite dialog");
    QTest::mouseClick(dialog->Control(buttonId), Qt::LeftButton);
  };
}

ModalAction PressEscape() {
  return [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); };
}

ModalAction UseCloseBox() {
  return [](QWidget* modal) { modal->close(); };
}

// Clicks `button` of a message box after noting what it showed.
ModalAction AnswerMessageBox(QMessageBox::StandardButton button, QMessageBox* seen = nullptr) {
  // The box's title, text, icon and buttons are copied before the click, since the case reads them
  // after the box has gone.
  return [button, seen](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return CloseUnexpected(modal, "a message box");
    if (seen) {
      seen->setWindowTitle(box->windowTitle());
      seen->setText(box->text());
      seen->setIcon(box->icon());
      seen->setStandardButtons(box->standardButtons());
    }
    QTest::mouseClick(box->button(button), Qt::LeftButton);
  };
}

// The real dialogs of a run, with the user's script: the action for each question in turn, and a
// click on Cancel in the progress window while a given file converts. Records what the progress
// window showed for each file.
class UserAtDialogs : public ConversionDialogs {
 public:
  using ConversionDialogs::ConversionDialogs;

  // One entry is recorded for each file the progress window is told about, in order.
  struct Shown {
    QString from, to, fromTip, toTip;
    QString count;  // "2 of 3"
    int value = 0, maximum = 0;
    bool visible = false;
  };

  // Taken from the front, one for each question. Any left at the end are questions that were never
  // asked.
  std::deque<ModalAction> actions;
  int cancelWhileConverting = 0;  // 1-based file; 0 = never
  ModalAction actWhileConverting;  // what is done to the progress window then
  bool openAfterAct = false;       // whether the progress window was still open right after it
  std::vector<Shown> shown;

  // Each override posts its action first and then calls the real dialog, whose modal loop handles
  // the posted action.
  void RunRefused(const std::string& message, std::function<void()> seen) override {
    ActOnNextModal();
    ConversionDialogs::RunRefused(message, std::move(seen));
  }
  void ConfirmCreateFolder(const std::string& folder, std::function<void(bool)> answer) override {
    ActOnNextModal();
    ConversionDialogs::ConfirmCreateFolder(folder, std::move(answer));
  }
  void AskOverwrite(const std::string& outputPath, std::function<void(OverwriteChoice)> answer) override {
    ActOnNextModal();
    ConversionDialogs::AskOverwrite(outputPath, std::move(answer));
  }
  // The real window is updated first, so the labels read here are those the user sees for this
  // file.
  bool ShowFile(const std::string& from, const std::string& to) override {
    ExpectWindowThread();
    const bool keepGoing = ConversionDialogs::ShowFile(from, to);
    ProgressDialog* window = Progress();
    const auto* bar = static_cast<QProgressBar*>(window->Control(ids::kProgressBar));
    const auto* fromLabel = static_cast<QLabel*>(window->Control(ids::kProgressFrom));
    const auto* toLabel = static_cast<QLabel*>(window->Control(ids::kProgressTo));
    const auto* countLabel = static_cast<QLabel*>(window->Control(ids::kProgressCount));
    // A missing count label is recorded as an empty text.
    shown.push_back({fromLabel->text(), toLabel->text(), fromLabel->toolTip(), toLabel->toolTip(),
                     countLabel ? countLabel->text() : QString(), bar->value(), bar->maximum(), window->isVisible()});
    // Posted now, so it is handled by the events the next file's ShowFile handles.
    if (static_cast<int>(shown.size()) == cancelWhileConverting) {
      // The action is copied into the timer, so later changes to actWhileConverting do not reach
      // it.
      QTimer::singleShot(0, [this, window, act = actWhileConverting] {
        act(window);
        openAfterAct = window->isVisible();
      });
    }
    return keepGoing;
  }

 private:
  // The run is driven on a thread of its own; its windows are only ever touched on the window's.
  static void ExpectWindowThread() { EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread()); }

  // The action runs once the question's window is the active modal one.
  void ActOnNextModal() {
    ExpectWindowThread();
    // With no scripted action left, any question is unexpected, so it is reported and closed.
    ModalAction act = [](QWidget* modal) { CloseUnexpected(modal, "no question"); };
    if (!actions.empty()) {
      act = std::move(actions.front());
      actions.pop_front();
    }
    // A zero-delay timer fires on the next pass of an event loop, which is the question's own
    // modal loop.
    QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
  }
};

// Run reads SettingsNow once, when it builds the BackgroundRun, so fields must be set before Run
// is called.
class ChangeableSettings : public SettingsSource {
 public:
  ConversionSettings settings;
  JpegParameters jpeg;
  SettingsInUse SettingsNow() const override { return {settings, jpeg}; }
};

// Images 1.png .. n.png in a folder of their own, converted into another through the dialogs.
class ConversionScene {
 public:
  // Inputs are 16x12 PNGs named 1.png to n.png, and the output folder is put into the settings so
  // each n.png is written as n.jpg there.
  explicit ConversionScene(int images, const std::string& inputFolder = "in", const std::string& outputFolder = "out")
      : in_(dir_ / inputFolder), out_(dir_ / outputFolder) {
    fs::create_directories(in_);
    fs::create_directories(out_);
    for (int i = 1; i <= images; ++i) WriteImage(MakeGradientImage(16, 12), in_ / (std::to_string(i) + ".png"));
    settings.settings.FileNames.Folder = out_.string();
  }

  fs::path Input(int i) const { return in_ / (std::to_string(i) + ".png"); }
  fs::path Output(int i) const { return out_ / (std::to_string(i) + ".jpg"); }
  const fs::path& Out() const { return out_; }
  const fs::path& Dir() const { return dir_.path(); }
  // The text "old" cannot be taken for a picture, so Outputs can tell a kept file from one the run
  // wrote.
  void OldOutput(int i) const { WriteText(Output(i), "old"); }

  // "new" (a JPEG written by the run), "old" (left as it was) or "none", for outputs 1..n.
  std::vector<std::string> Outputs(int n) const {
    std::vector<std::string> states;
    for (int i = 1; i <= n; ++i) {
      if (!fs::is_regular_file(Output(i))) {
        states.push_back("none");
      } else {
        const std::string bytes = ReadText(Output(i));
        // Any other content counts as "other", so an unexpected write shows up in the comparison.
        states.push_back(bytes == "old" ? "old" : bytes.rfind("\xFF\xD8", 0) == 0 ? "new" : "other");
      }
    }
    return states;
  }

  // Runs "Convert All" over the input folder with `dialogs` as the front end, as the window does,
  // and waits for its end.
  bool Run(ConversionDialogs& dialogs) {
    std::optional<bool> result;
    // The end callback comes through PostToWindowThread, and only sets result, which the wait
    // polls.
    BackgroundRun run(settings.SettingsNow(), dialogs, PostToWindowThread(), [&](bool r) { result = r; });
    run.Start(ConvertScope::ConvertAll, in_.string(), nullptr);
    EXPECT_TRUE(test::WaitUntil([&] { return result.has_value(); }, kRunWaitMs)) << "waited for the run to end";
    // A run that never reports its end within the wait reads as a failed run.
    return result.value_or(false);
  }

  QWidget mainWindow;
  std::string folderBox;  // what the run wrote into the output folder box
  ChangeableSettings settings;
  // The callback holds this scene, so the scene must outlive any dialogs built with it.
  UserAtDialogs::ShowOutputFolder ShowFolder() {
    return [this](const std::string& folder) { folderBox = folder; };
  }

 private:
  static constexpr int kRunWaitMs = 60000;
  TempDir dir_;
  fs::path in_, out_;
};

// Looks through the top-level widgets, so a progress window that has been destroyed is no longer
// found.
bool HasProgressWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<ProgressDialog*>(w)) return true;
  }
  return false;
}

TEST(ConversionDialogs, ProgressWindowFollowsEachFileAndGoesWithTheRun) {
  // Deep folders, so that both texts need shortening.
  ConversionScene scene(3, "pictures taken on the long holiday/day one", "converted for the web/small ones");
  scene.settings.settings.FileNames.ExploreFiles = true;
  // Opening the output folder is recorded here, so the explored list can be checked.
  test::RecordingDesktop desktop;
  {
    UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
    ProgressDialog* window = dialogs.Progress();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Kolvane");
    EXPECT_EQ(window->parentWidget(), &scene.mainWindow);
    EXPECT_FALSE(window->isModal());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint));
    // The window offers no close box and no system menu.
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));

    EXPECT_TRUE(scene.Run(dialogs));
    ASSERT_EQ(dialogs.shown.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const UserAtDialogs::Shown& shown = dialogs.shown[i];
      // For file i of 3 the bar shows i with a maximum of 3, and the count reads "i of 3".
      EXPECT_EQ(shown.value, i + 1);
      EXPECT_EQ(shown.maximum, 3);
      EXPECT_EQ(shown.count, QString("%1 of 3").arg(i + 1));
      EXPECT_TRUE(shown.visible);
      const std::string input = scene.Input(i + 1).string(), output = scene.Output(i + 1).string();
      EXPECT_EQ(shown.fromTip.toStdString(), input);
      EXPECT_EQ(shown.toTip.toStdString(), output);
      EXPECT_TRUE(shown.from.endsWith(QString::fromStdString(scene.Input(i + 1).filename().string())));
      EXPECT_TRUE(shown.to.endsWith(QString::fromStdString(scene.Output(i + 1).filename().string())));
    }
    EXPECT_TRUE(HasProgressWindow());
    // Centred on the available screen area, within 2 pixels.
    const QPoint offCentre = window->frameGeometry().center() - window->screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2);
    EXPECT_EQ(desktop.explored, std::vector<std::string>{scene.Out().string()});
  }
  // The progress window goes away with the dialogs object that owns it.
  EXPECT_FALSE(HasProgressWindow());
  EXPECT_EQ(scene.folderBox, scene.Out().string());
  EXPECT_EQ(scene.Outputs(3), (std::vector<std::string>{"new", "new", "new"}));
}

TEST(ConversionDialogs, ARunThatReachesNoFileNeverShowsTheProgressWindow) {
  // An empty input folder gives a run that succeeds without showing any file.
  ConversionScene scene(0);
  UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
  EXPECT_TRUE(scene.Run(dialogs));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(dialogs.Progress()->isVisible());
}

TEST(ConversionDialogs, OverwriteQuestionAnsweredWithEachButton) {
  using D = OverwriteDialog;
  struct Case {
    const char* name;
    std::vector<ModalAction> actions;
    // Only outputs 1 to 3 exist, so at most three questions come, and file 4 is written without
    // one. For example, "yes to all" after No keeps 1 and writes 2 to 4 with no further question.
    std::vector<std::string> outputs;  // outputs 1..3 existed as "old"; 4 did not exist
  } cases[] = {
      {"yes, no, yes",
       {ClickOverwrite(D::kYesButton), ClickOverwrite(D::kNoButton), ClickOverwrite(D::kYesButton)},
       {"new", "old", "new", "new"}},
      {"yes to all stands for the rest",
       {ClickOverwrite(D::kNoButton), ClickOverwrite(D::kYesToAllButton)},
       {"old", "new", "new", "new"}},
      {"no to all stands, a new output is still written",
       {ClickOverwrite(D::kNoToAllButton)},
       {"old", "old", "old", "new"}},
      {"cancel ends the run at once",
       {ClickOverwrite(D::kYesButton), ClickOverwrite(D::kCancelButton)},
       {"new", "old", "old", "none"}},
      {"escape is cancel", {PressEscape()}, {"old", "old", "old", "none"}},
      {"the close box is cancel", {UseCloseBox()}, {"old", "old", "old", "none"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionScene scene(4);
    for (int i = 1; i <= 3; ++i) scene.OldOutput(i);
    UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
    dialogs.actions.assign(c.actions.begin(), c.actions.end());
    // A cancelled run still reports true; only the outputs show where it stopped.
    EXPECT_TRUE(scene.Run(dialogs));
    EXPECT_EQ(scene.Outputs(4), c.outputs);
    // Each case scripts exactly the questions it expects.
    EXPECT_TRUE(dialogs.actions.empty()) << "questions not asked: " << dialogs.actions.size();
  }
}

TEST(ConversionDialogs, OverwriteDialogShowsTheShortenedPathOverTheProgressWindow) {
  ConversionScene scene(1, "in", "a folder with a rather long name/and one more level");
  scene.OldOutput(1);
  UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
  QString caption, path;
  bool hasIcon = false, ownedByProgress = false, ownerShown = false, centred = false;
  std::vector<int> focusOrder;
  dialogs.actions.push_back([&](QWidget* modal) {
    auto* dialog = qobject_cast<OverwriteDialog*>(modal);
    if (!dialog) return CloseUnexpected(modal, "the overwrite dialog");
    caption = dialog->windowTitle();
    path = static_cast<QLabel*>(dialog->Control(ids::kOverwritePath))->text();
    hasIcon = !static_cast<QLabel*>(dialog->Control(ids::kOverwriteIcon))->pixmap().isNull();
    // The question is owned by the progress window, which must still be shown beneath it.
    ownedByProgress = dialog->parentWidget() == dialogs.Progress();
    ownerShown = dialogs.Progress()->isVisible();
    const QPoint offset = dialog->frameGeometry().center() - dialogs.Progress()->frameGeometry().center();
    centred = offset.manhattanLength() <= 2;
    // Six Tab presses from the first focus note which of these controls holds focus each time, so
    // the list ends where it began.
    for (int step = 0; step < 6; ++step) {
      for (int id : {1, 2, 6, 7, 8}) {
        if (dialog->focusWidget() == dialog->Control(id)) focusOrder.push_back(id);
      }
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
    }
    QTest::mouseClick(dialog->Control(OverwriteDialog::kYesButton), Qt::LeftButton);
  });
  EXPECT_TRUE(scene.Run(dialogs));
  EXPECT_EQ(caption, "Confirm File Overwrite");
  const std::string output = scene.Output(1).string();
  // However the folder is shortened, the file name at the end stays whole.
  EXPECT_TRUE(path.endsWith("/1.jpg"));
  EXPECT_TRUE(hasIcon);
  EXPECT_TRUE(ownedByProgress);
  EXPECT_TRUE(ownerShown);
  EXPECT_TRUE(centred);
  EXPECT_EQ(focusOrder, (std::vector<int>{1, 6, 7, 2, 8, 1}));  // the template's order, round again
  EXPECT_EQ(scene.Outputs(1), std::vector<std::string>{"new"});
}

TEST(ConversionDialogs, CancelInTheProgressWindowIsSeenAtTheNextFile) {
  struct Case {
    const char* name;
    // The action is posted at file 1's ShowFile and handled during file 2's, so file 2 is
    // converted before the cancel is seen.
    ModalAction act;  // on the progress window while file 1 converts
    std::vector<std::string> outputs;
  } cases[] = {
      {"a click on cancel: file 2 still converted",
       [](QWidget* w) { QTest::mouseClick(static_cast<ProgressDialog*>(w)->Control(ids::kProgressCancel),
                                          Qt::LeftButton); },
       {"new", "new", "none", "none", "none"}},
      {"escape does not cancel", PressEscape(), {"new", "new", "new", "new", "new"}},
      {"a close request (a window manager may offer one) acts as cancel", UseCloseBox(),
       {"new", "new", "none", "none", "none"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionScene scene(5);
    UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
    dialogs.cancelWhileConverting = 1;
    dialogs.actWhileConverting = c.act;
    EXPECT_TRUE(scene.Run(dialogs));
    EXPECT_EQ(scene.Outputs(5), c.outputs);
    // The window stays open after a cancel; the run ends it.
    EXPECT_TRUE(dialogs.openAfterAct);
  }
}

TEST(ConversionDialogs, RequestStopEndsTheRunAsCancelDoes) {
  ConversionScene scene(4);
  UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
  dialogs.cancelWhileConverting = 1;
  // Stopping from code behaves like the Cancel button: files 1 and 2 are written, and 3 and 4 are
  // not.
  dialogs.actWhileConverting = [&dialogs](QWidget*) { dialogs.RequestStop(); };
  EXPECT_TRUE(scene.Run(dialogs));
  EXPECT_EQ(scene.Outputs(4), (std::vector<std::string>{"new", "new", "none", "none"}));
}

TEST(ConversionDialogs, OutputFolderQuestion) {
  struct Case {
    QMessageBox::StandardButton answer;
    bool created;
  } cases[] = {{QMessageBox::Ok, true}, {QMessageBox::Cancel, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.created ? "OK" : "Cancel");
    ConversionScene scene(2);
    // Two missing levels, so creating it must make both.
    const fs::path missing = scene.Dir() / "new" / "deeper";
    scene.settings.settings.FileNames.Folder = missing.string();
    UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
    QMessageBox seen;
    dialogs.actions.push_back(AnswerMessageBox(c.answer, &seen));
    // Cancel at the question ends the run as a failure, before any file is shown.
    EXPECT_EQ(scene.Run(dialogs), c.created);
    EXPECT_EQ(seen.text(), "The output folder does not exist. Do you want to create it?");
    EXPECT_EQ(seen.windowTitle(), "Kolvane");
    EXPECT_EQ(seen.icon(), QMessageBox::Question);
    EXPECT_EQ(seen.standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(fs::is_regular_file(missing / "1.jpg"), c.created);
    EXPECT_EQ(fs::is_regular_file(missing / "2.jpg"), c.created);
    EXPECT_EQ(scene.folderBox, c.created ? missing.string() : "");
    EXPECT_EQ(dialogs.shown.size(), c.created ? 2u : 0u);
  }
}

// The summary window that the run opened as it ended, or null; it is taken out of the way.
std::unique_ptr<RunSummaryDialog> TakeRunSummary() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Only a visible summary counts, since a hidden one belongs to a run already checked.
    if (auto* summary = qobject_cast<RunSummaryDialog*>(w); summary && summary->isVisible()) {
      // Delete-on-close is turned off and the window hidden, so the returned pointer alone owns it
      // and later searches do not find it.
      summary->setAttribute(Qt::WA_DeleteOnClose, false);
      summary->hide();
      return std::unique_ptr<RunSummaryDialog>(summary);
    }
  }
  return nullptr;
}

struct SummaryRow {
  std::string file, happened;
  QString reason;
};

std::vector<SummaryRow> RowsOf(const RunSummaryDialog& summary) {
  std::vector<SummaryRow> rows;
  for (int i = 0; i < summary.Files()->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = summary.Files()->topLevelItem(i);
    // Columns 0 to 2 hold the file, what happened and the reason.
    rows.push_back({item->text(0).toStdString(), item->text(1).toStdString(), item->text(2)});
  }
  return rows;
}

TEST(ConversionDialogs, AnErrorThatEndsTheRunIsShownWithTheFileWhenTheRunEnds) {
  ConversionScene scene(3);
  // Output 2 exists, so the question is asked and answered Yes, but writing over a folder fails.
  // That failure stops the run, leaving file 3 not reached.
  fs::create_directories(scene.Output(2));  // a folder where the output would go
  {
    UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
    dialogs.actions = {ClickOverwrite(OverwriteDialog::kYesButton)};
    EXPECT_TRUE(scene.Run(dialogs));
  }
  EXPECT_EQ(scene.Outputs(3), (std::vector<std::string>{"new", "none", "none"}));
  const std::unique_ptr<RunSummaryDialog> summary = TakeRunSummary();
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->windowTitle(), "Kolvane");
  const std::vector<SummaryRow> rows = RowsOf(*summary);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].file, scene.Input(2).string());
  EXPECT_EQ(rows[0].happened, "Failed, the run stopped");
  EXPECT_FALSE(rows[0].reason.isEmpty());
  EXPECT_EQ(summary->Counts()->text().toStdString(), "Converted: 1    Failed: 1    Not reached: 1");
}

// A damaged file that can be read in part is converted (the picture may be all the user has), and
// the run ends with it listed as damaged, with the reason.
TEST(ConversionDialogs, ARunThatConvertedADamagedFileEndsWithItsName) {
  ConversionScene scene(2);
  Magick::Image noisy(Magick::Geometry(200, 150), "grey");
  noisy.addNoise(Magick::UniformNoise);
  noisy.magick("JPEG");
  Magick::Blob jpeg;
  noisy.write(&jpeg);
  // Only the first half of the JPEG is kept, enough to be read in part.
  WriteText(scene.Input(2), std::string(static_cast<const char*>(jpeg.data()), jpeg.length() / 2));
  {
    UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
    EXPECT_TRUE(scene.Run(dialogs));
  }
  EXPECT_EQ(scene.Outputs(2), (std::vector<std::string>{"new", "new"}));
  const std::unique_ptr<RunSummaryDialog> summary = TakeRunSummary();
  ASSERT_NE(summary, nullptr);
  const std::vector<SummaryRow> rows = RowsOf(*summary);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].file, scene.Input(2).string());
  EXPECT_EQ(rows[0].happened, "Converted, the file is damaged");
  EXPECT_EQ(rows[0].reason, "Premature end of JPEG file");
  EXPECT_EQ(summary->Counts()->text().toStdString(), "Converted: 2    Damaged: 1");
}

// A file that does not fit the size limit even at the lowest quality is written as small as it can
// be, and the run ends with it listed, with how far over it is.
TEST(ConversionDialogs, ARunWithAFileOverTheSizeLimitEndsWithItsName) {
  ConversionScene scene(2);
  // The limit counts the whole file: a long comment, carried over, keeps the second one over it.
  Magick::Image commented = MakeGradientImage(16, 12);
  // The comment alone is longer than the limit, so file 2 stays over it at any quality, while the
  // plain file 1 fits.
  commented.comment(std::string(3000, 'c'));
  WriteImage(commented, scene.Input(2));
  constexpr int kLimit = 2000;
  scene.settings.jpeg.MaxBytes = kLimit;
  {
    UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
    EXPECT_TRUE(scene.Run(dialogs));
  }
  EXPECT_EQ(scene.Outputs(2), (std::vector<std::string>{"new", "new"}));
  EXPECT_LE(fs::file_size(scene.Output(1)), std::uintmax_t{kLimit});
  const std::unique_ptr<RunSummaryDialog> summary = TakeRunSummary();
  ASSERT_NE(summary, nullptr);
  const std::vector<SummaryRow> rows = RowsOf(*summary);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].file, scene.Input(2).string());
  EXPECT_EQ(rows[0].happened, "Converted, over the size limit");
  // The reason gives the size of the file actually written.
  EXPECT_EQ(rows[0].reason, QString("%1 bytes at the lowest quality, over the limit of 2000 bytes")
                                .arg(fs::file_size(scene.Output(2))));
  EXPECT_EQ(summary->Counts()->text().toStdString(), "Converted: 2    Over the size limit: 1");
}

// Each file left out is listed with what happened and why; a run that converted every file says
// nothing.
TEST(ConversionDialogs, ARunThatLeftFilesOutEndsWithTheirList) {
  ConversionScene scene(4);
  // Input 2 keeps its .png name but holds text, so it cannot be read.
  WriteText(scene.Input(2), "not a picture");
  scene.OldOutput(3);
  {
    UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
    dialogs.actions = {ClickOverwrite(OverwriteDialog::kNoButton)};
    EXPECT_TRUE(scene.Run(dialogs));
  }
  // Output 2 is never created, and output 3 is kept because the question was answered No.
  EXPECT_EQ(scene.Outputs(4), (std::vector<std::string>{"new", "none", "old", "new"}));
  std::unique_ptr<RunSummaryDialog> summary = TakeRunSummary();
  ASSERT_NE(summary, nullptr);
  const std::vector<SummaryRow> rows = RowsOf(*summary);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].file, scene.Input(2).string());
  EXPECT_EQ(rows[0].happened, "Not readable");
  EXPECT_FALSE(rows[0].reason.isEmpty());
  EXPECT_EQ(rows[1].file, scene.Input(3).string());
  EXPECT_EQ(rows[1].happened, "Skipped");
  EXPECT_TRUE(rows[1].reason.contains(QString::fromStdString(scene.Output(3).string())));
  EXPECT_EQ(summary->Counts()->text().toStdString(), "Converted: 2    Skipped: 1    Not readable: 1");

  // With the unreadable input gone and Yes to all given, every file converts, and no summary is
  // left.
  fs::remove(scene.Input(2));
  {
    UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
    dialogs.actions = {ClickOverwrite(OverwriteDialog::kYesToAllButton)};
    EXPECT_TRUE(scene.Run(dialogs));
  }
  EXPECT_EQ(TakeRunSummary(), nullptr);
}

// 1.gif and 1.png both name 1.jpg: kept out of it, the later one is listed as not converted for
// that reason, not as an existing file that was kept.
TEST(ConversionDialogs, ARunEndsWithTheFilesKeptOutOfAnOutputAnEarlierFileWrote) {
  ConversionScene scene(1);
  fs::path gif = scene.Input(1);
  // 1.gif and 1.png both map to 1.jpg in the output folder.
  WriteImage(MakeGradientImage(16, 12), gif.replace_extension(".gif"));
  {
    UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
    dialogs.actions = {ClickOverwrite(OverwriteDialog::kNoButton)};
    EXPECT_TRUE(scene.Run(dialogs));
  }
  const std::unique_ptr<RunSummaryDialog> summary = TakeRunSummary();
  ASSERT_NE(summary, nullptr);
  const std::vector<SummaryRow> rows = RowsOf(*summary);
  ASSERT_EQ(rows.size(), 1u);
  // 1.png is the file listed, so 1.gif is the one that wrote 1.jpg.
  EXPECT_EQ(rows[0].file, scene.Input(1).string());
  EXPECT_EQ(rows[0].happened, "Not converted, same output name");
  EXPECT_EQ(rows[0].reason.toStdString(),
            "The output file " + scene.Output(1).string() + " is also the output of an earlier file of this run");
  EXPECT_EQ(summary->Counts()->text().toStdString(), "Converted: 1    Same output name: 1");
}

// Cancelled, by the progress window or at a question, a run that converted or failed anything ends
// with its summary, so the user learns how far it got; one that converted nothing says nothing.
TEST(ConversionDialogs, ACancelledRunEndsWithItsSummaryWhenItDidSomething) {
  const ModalAction clickCancel = [](QWidget* progress) {
    QTest::mouseClick(static_cast<ProgressDialog*>(progress)->Control(ids::kProgressCancel), Qt::LeftButton);
  };
  struct Case {
    const char* name;
    int oldOutput;               // asked about, answered Cancel; 0 = none
    int cancelWhileConverting;   // in the progress window; 0 = never
    const char* counts;          // nullptr: no summary
  } cases[] = {
      {"progress window, during file 1", 0, 1, "Converted: 2    Not reached: 2"},
      {"question at file 2", 2, 0, "Converted: 1    Not reached: 3"},
      {"question at file 1", 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionScene scene(4);
    if (c.oldOutput) scene.OldOutput(c.oldOutput);
    {
      UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
      if (c.oldOutput) dialogs.actions = {ClickOverwrite(OverwriteDialog::kCancelButton)};
      dialogs.cancelWhileConverting = c.cancelWhileConverting;
      dialogs.actWhileConverting = clickCancel;
      EXPECT_TRUE(scene.Run(dialogs));
    }
    const std::unique_ptr<RunSummaryDialog> summary = TakeRunSummary();
    if (!c.counts) {
      EXPECT_EQ(summary, nullptr);
      continue;
    }
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->Counts()->text().toStdString(), c.counts);
    EXPECT_EQ(summary->HeadlineLabel()->text().toStdString(),
              "The conversion was stopped before it came to every file.");
  }
}

TEST(ConversionDialogs, RefusedNamingIsShownAndNothingConverted) {
  ConversionScene scene(1);
  // A prefix that climbs out of the output folder is refused before any file is converted.
  scene.settings.settings.FileNames.Prefix = "../escape_";
  UserAtDialogs dialogs(&scene.mainWindow, scene.ShowFolder());
  QMessageBox seen;
  dialogs.actions.push_back(AnswerMessageBox(QMessageBox::Ok, &seen));
  // A refused run reports false, after the warning has been answered.
  EXPECT_FALSE(scene.Run(dialogs));
  EXPECT_EQ(seen.windowTitle(), "Kolvane");
  EXPECT_EQ(seen.icon(), QMessageBox::Warning);
  EXPECT_TRUE(seen.text().contains('/')) << seen.text().toStdString();
  EXPECT_TRUE(fs::is_empty(scene.Out()));
}

// The platform's bar took its bounds in 16 bits; here a count keeps its range, scaled only past
// the int range of the bar.
TEST(ProgressDialog, FileCountKeepsItsRange) {
  struct Case {
    std::uint64_t count;
    int maximum;
  } cases[] = {{3, 3}, {65535, 65535}, {65536, 65536}, {70000, 70000}, {INT_MAX, INT_MAX}};
  QWidget owner;
  for (const Case& c : cases) {
    ProgressDialog window(&owner);
    window.SetFileCount(c.count);
    window.ShowFile("from", "to");
    const auto* bar = static_cast<QProgressBar*>(window.Control(ids::kProgressBar));
    EXPECT_EQ(bar->minimum(), 0) << c.count;
    EXPECT_EQ(bar->maximum(), c.maximum) << c.count;
    EXPECT_EQ(bar->value(), 1) << c.count;
  }
  ProgressDialog window(&owner);
  // Past the int range the count is scaled down, so the maximum stays large rather than falling to
  // the low bits.
  window.SetFileCount((std::uint64_t{1} << 32) + 6);  // its low 32 bits are 6
  const auto* bar = static_cast<QProgressBar*>(window.Control(ids::kProgressBar));
  EXPECT_GT(bar->maximum(), INT_MAX / 2);
}

TEST(ProgressDialog, BarStartsAgainFromZeroPastItsMaximum) {
  QWidget owner;
  ProgressDialog window(&owner);
  window.SetFileCount(2);
  const auto* bar = static_cast<QProgressBar*>(window.Control(ids::kProgressBar));
  std::vector<int> values;
  for (int i = 0; i < 4; ++i) {
    window.ShowFile("from", "to");
    values.push_back(bar->value());
  }
  // With a count of 2, the third file starts the bar again from 0.
  EXPECT_EQ(values, (std::vector<int>{1, 2, 0, 1}));
}

// A long file name stays readable in every path label of the run: what gives way is the folder.
TEST(ProgressDialog, LongFileNamesStayWholeAndTheTooltipHoldsThePath) {
  const std::string folder = "/home/someone/Pictures/2026/a long holiday by the sea/day three";
  const std::string name = "IMG_20260814_163512_the_harbour_at_dusk.png";  // 44 characters
  QWidget owner;
  ProgressDialog window(&owner);
  window.ShowFile(folder + "/" + name, "/tmp/out.jpg");
  const auto* from = static_cast<QLabel*>(window.Control(ids::kProgressFrom));
  const auto* to = static_cast<QLabel*>(window.Control(ids::kProgressTo));
  EXPECT_TRUE(from->text().endsWith("/" + QString::fromStdString(name))) << from->text().toStdString();
  EXPECT_TRUE(from->text().contains("..")) << from->text().toStdString();
  // The shortened text fits inside the label's width.
  EXPECT_LE(from->fontMetrics().horizontalAdvance(from->text()), from->contentsRect().width());
  EXPECT_EQ(from->toolTip().toStdString(), folder + "/" + name);
  EXPECT_EQ(to->text(), "/tmp/out.jpg");  // short paths are shown as they are

  // The overwrite question shortens its path in the same way, keeping the file name whole.
  OverwriteDialog question(folder + "/" + name, &owner);
  const auto* path = static_cast<QLabel*>(question.Control(ids::kOverwritePath));
  EXPECT_TRUE(path->text().endsWith("/" + QString::fromStdString(name))) << path->text().toStdString();
  EXPECT_EQ(path->toolTip().toStdString(), folder + "/" + name);
}

}  // namespace
}  // namespace kolvane
