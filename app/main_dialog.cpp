#include "app/main_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <filesystem>

#include "app/about_box.h"
#include "app/help_window.h"
#include "app/opened_paths.h"
#include "app/preview_presenter.h"
#include "browser/browser_pane.h"
#include "browser/empty_file_list.h"
#include "browser/file_list.h"
#include "controls/button_factory.h"
#include "controls/drop_down_colour_button.h"
#include "controls/image_button.h"
#include "engine/ui/conversion_dialogs.h"
#include "platform/config_paths.h"
#include "platform/ui/byte_text.h"
#include "platform/ui/window_buttons.h"
#include "res/resource_ids.h"
#include "settings/settings_file.h"
#include "settings/ui/jpeg_settings_dialog.h"
#include "settings/ui/view_setting.h"

namespace kolvane {

namespace {

constexpr double kMovingOpacity = 150.0 / 255.0;
constexpr int kOpaqueAfterMoveMs = 250;  // the move is over when no move event came for this long
constexpr int kSaveSettingsAfterMs = 1500;  // the settings are written once they stayed unchanged this long

struct ConvertCommand {
  int id;
  ConvertScope scope;
  const char* caption;   // of the Convert button
  const char* menuText;  // the caption with its mnemonic
};

// Translated in the window's context (tr() of MainDialog).
constexpr ConvertCommand kConvertCommands[] = {
    {ids::kCommandConvertSelection, ConvertScope::ConvertSelection,
     QT_TRANSLATE_NOOP("kolvane::MainDialog", "Convert Selection"),
     QT_TRANSLATE_NOOP("kolvane::MainDialog", "Convert &Selection")},
    {ids::kCommandConvertAll, ConvertScope::ConvertAll, QT_TRANSLATE_NOOP("kolvane::MainDialog", "Convert All"),
     QT_TRANSLATE_NOOP("kolvane::MainDialog", "Convert &All")},
    {ids::kCommandConvertAllRecursively, ConvertScope::ConvertAllRecursively,
     QT_TRANSLATE_NOOP("kolvane::MainDialog", "Convert All Recursively"),
     QT_TRANSLATE_NOOP("kolvane::MainDialog", "Convert All &Recursively")},
};

const QString kCaption = QStringLiteral("Kolvane");
const char* const kNothingSelected = QT_TRANSLATE_NOOP(
    "kolvane::MainDialog", "No file is selected. Select the files to convert in the list, or choose Convert All.");

const std::string kNotListed = QT_TRANSLATE_NOOP("kolvane::OpenedPaths", "is not in the file list");
const char* const kNotOpened = QT_TRANSLATE_NOOP("kolvane::MainDialog", "These could not be opened:");

// The local files and folders of a drop, in bytes; addresses that are not local are left out.
std::vector<std::string> LocalPaths(const QMimeData& data) {
  std::vector<std::string> paths;
  for (const QUrl& url : data.urls()) {
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) continue;
    paths.push_back(UrlPathBytes(url));
  }
  return paths;
}

constexpr int kViewButtons[] = {ids::kViewDetails, ids::kViewList, ids::kViewSmallIcons, ids::kViewLargeIcons};


}  // namespace

MainDialog::MainDialog(UserPrompts* prompts, QWidget* parent)
    : QDialog(parent),
      ownPrompts_(prompts ? nullptr : std::make_unique<DesktopPrompts>()),
      prompts_(prompts ? prompts : ownPrompts_.get()),
      emptyFileList_(std::make_unique<EmptyFileList>()),
      fileList_(emptyFileList_.get()) {
  SetDialogButtons(this, CloseBox::Offered, MinimiseBox::Offered, Sizing::Resizable);
  controls_ = BuildDialog(LoadDialogTemplate("main-129.dlg"), this, [](const ControlTemplate& c, QWidget* p) {
    return c.id == ids::kColourButton ? MakeColourButton(c, p) : MakeImageButton(c, p);
  });
  preview_ = controls_.Get<QLabel>(ids::kPreviewBox);

  SetUpPreview();
  panel_ = std::make_unique<SettingsPanel>(controls_, *this);
  SetUpConvertMenu();
  ConnectCommands();
  SetUpBrowser();
  panel_->Initialise();
  SetView(ids::kViewLargeIcons);
  const std::optional<int> storedView = ReadViewSetting();
  SetView(storedView.value_or(ids::kViewDetails));
  if (!storedView) ShowPicturesFolder();  // a first start
  RestoreWindowSize();
  LoadJpegParametersInEffect();
  panel_->Load(DefaultSettingsPath());
  StartSettingsAutosave();
  connect(panel_.get(), &SettingsPanel::changed, this, &MainDialog::OutputTermsChanged);

  setAcceptDrops(true);
  opaqueAgain_.setSingleShot(true);
  opaqueAgain_.setInterval(kOpaqueAfterMoveMs);
  connect(&opaqueAgain_, &QTimer::timeout, this, [this] { setWindowOpacity(1.0); });
}

// A run still under way is told that its windows are going: it ends at the file it is at.
MainDialog::~MainDialog() { run_.reset(); }

void MainDialog::StartSettingsAutosave() {
  savedSettings_ = panel_->Read();
  saveSettingsSoon_.setSingleShot(true);
  saveSettingsSoon_.setInterval(kSaveSettingsAfterMs);
  connect(panel_.get(), &SettingsPanel::changed, &saveSettingsSoon_, qOverload<>(&QTimer::start));
  connect(&saveSettingsSoon_, &QTimer::timeout, this, &MainDialog::SaveSettingsIfChanged);
}

void MainDialog::SaveSettingsIfChanged() {
  if (panel_->Read() != savedSettings_) SaveDefaultSettings();
}

// The whole file is replaced at once (a temporary file, then a rename), never left half-written.
void MainDialog::SaveDefaultSettings() {
  saveSettingsSoon_.stop();
  panel_->Save(DefaultSettingsPath());
  savedSettings_ = panel_->Read();
}

void MainDialog::SetUpConvertMenu() {
  convertButton_ = ImageButtonOf(controls_, ids::kConvertButton);
  convertMenu_ = new QMenu(convertButton_);
  for (const ConvertCommand& command : kConvertCommands) {
    QAction* action = convertMenu_->addAction(tr(command.menuText));
    connect(action, &QAction::triggered, this, [this, id = command.id] { OnConvertCommand(id); });
  }
  SetUpMainWindowButtons(controls_, convertMenu_);
  convertButton_->setText(tr(kConvertCommands[0].caption));
}

void MainDialog::ConnectCommands() {
  auto onClick = [this](int id, auto handler) {
    connect(controls_.Get<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
  };
  onClick(ids::kExitButton, [this] { reject(); });
  onClick(ids::kConvertButton, [this] { OnConvertButton(); });
  onClick(ids::kSaveButton, [this] { SaveSettingsAs(); });
  onClick(ids::kLoadButton, [this] { LoadSettingsFrom(); });
  onClick(ids::kResetButton, [this] { panel_->Reset(); });
  onClick(ids::kFolderChooser, [this] { ChooseOutputFolder(); });
  controls_.Control(ids::kFolderChooser)->setAccessibleName(tr("Choose the output folder"));
  onClick(ids::kJpegSettingsButton, [this] { ShowJpegSettings(); });
  onClick(ids::kHelpButton, [this] { ShowHelp(this); });
  onClick(ids::kAboutButton, [this] { ShowAboutBox(this); });
  for (int id : kViewButtons) onClick(id, [this, id] { SetView(id); });
}

// The parameters in effect are those the JPEG settings dialog shows: the stored section when the
// default settings file has one, else the program's own.
void MainDialog::LoadJpegParametersInEffect() {
  if (const std::optional<JpegParameters> stored = LoadJpegSettings(DefaultSettingsPath())) jpeg_ = *stored;
}

// The browser covers the hidden frame 1035; its file list takes over control 1031, whose template
// place is not used. Filling the tree reports the first folder, so the list shows it already.
void MainDialog::SetUpBrowser() {
  QWidget* placeholder = controls_.Control(ids::kFileList);
  browser_ = new BrowserPane(controls_.Control(ids::kBrowserArea)->geometry(), this);
  browser_->TakeTabPlace(placeholder);
  controls_.layout->AddInPlaceOf(browser_, controls_.Control(ids::kBrowserArea));
  controls_.controls[ids::kFileList] = &browser_->Files();
  browser_->Files().setObjectName(ControlObjectName(ids::kFileList));
  delete placeholder;
  SetFileList(&browser_->Files());
  browser_->Initialise(*this);
}

// The user's pictures folder (XDG_PICTURES_DIR), where the browser first opens; the tree's first
// folder (home) stays when there is none.
void MainDialog::ShowPicturesFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (pictures.isEmpty() || QDir(pictures) == QDir::home() || !QFileInfo(pictures).isDir()) return;
  browser_->ShowFolderWithFiles(PathBytes(QDir::cleanPath(pictures)), {});
}

// Only the folder of the first usable path is shown; the other paths are named in the message.
void MainDialog::OpenPaths(const std::vector<std::string>& paths) {
  OpenedPaths opened = SortOpenedPaths(paths);
  if (!opened.folder.empty()) {
    for (const std::string& file : browser_->ShowFolderWithFiles(opened.folder, opened.files)) {
      opened.refused.push_back({file, kNotListed});
    }
  }
  if (opened.refused.empty()) return;
  refusedPaths_ = RefusedPathsMessage(opened.refused);
  // A message before the window would stand alone on the desktop, with no window it belongs to.
  if (isVisible()) QTimer::singleShot(0, this, &MainDialog::ShowRefusedPaths);
}

void MainDialog::ShowRefusedPaths() {
  if (refusedPaths_.empty()) return;
  const QString text = tr(kNotOpened) + QStringLiteral("\n\n") + FromBytes(refusedPaths_);
  refusedPaths_.clear();
  QMessageBox::warning(this, kCaption, text);
}

void MainDialog::dragEnterEvent(QDragEnterEvent* event) {
  if (!ConversionRunning() && !LocalPaths(*event->mimeData()).empty()) event->acceptProposedAction();
}

void MainDialog::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = LocalPaths(*event->mimeData());
  if (ConversionRunning() || paths.empty()) return;
  event->acceptProposedAction();
  activateWindow();
  OpenPaths(paths);
}

void MainDialog::SetFileList(FileListControl* list) {
  const int view = fileList_->CurrentViewButton();
  fileList_ = list ? list : emptyFileList_.get();
  fileList_->SetFileListener(this);
  SetView(view);
}

void MainDialog::SetView(int viewButtonId) {
  fileList_->SetView(viewButtonId);
  const int shown = fileList_->CurrentViewButton();
  LatchViewButton(controls_, shown);
}

void MainDialog::OnFolderSelected(const std::string& folderItem, const std::string& folderPath) {
  fileList_->RemoveAllItems();
  fileList_->ShowFolder(folderItem);
  currentFolderPath_ = folderPath;
  OutputTermsChanged();
}

// The preview is made off this thread from a snapshot of the settings; its answer turns the
// transform controls on or off as a load on this thread would.
void MainDialog::SetUpPreview() {
  previewPresenter_ = std::make_unique<PreviewPresenter>(preview_);
  preview_->setAccessibleName(tr("Preview"));
  connect(previewPresenter_.get(), &PreviewPresenter::Answered, this, [this](bool loaded) {
    if (loaded) panel_->ClearSuppressUpdates();
    panel_->EnableTransformControls(loaded);
  });
}

// The preview's tooltip tells what the focused file becomes, which depends on these too.
void MainDialog::TellPreviewTheOutputTerms() {
  previewPresenter_->OutputTermsChanged(CurrentSettings(), jpeg_, currentFolderPath_);
}

// The settings in use, the JPEG parameters or the browsed folder (which a relative output folder
// is in) changed: the preview tells what the file becomes now, and a run under way names and
// converts the files it has not started with them.
void MainDialog::OutputTermsChanged() {
  TellPreviewTheOutputTerms();
  if (run_) run_->Publish(SettingsNow());
}

void MainDialog::OnFileFocused(const std::string& filePath) {
  currentFilePath_ = filePath;
  TellPreviewTheOutputTerms();
  previewPresenter_->Focus(currentFilePath_, CurrentSettings());
}

ConversionSettings MainDialog::CurrentSettings() const {
  ConversionSettings settings = panel_->Read();
  std::string& folder = settings.FileNames.Folder;
  // The program's working folder means nothing to the user; the browsed folder is where they are.
  if (!folder.empty() && !currentFolderPath_.empty() && std::filesystem::path(folder).is_relative()) {
    folder = (std::filesystem::path(currentFolderPath_) / folder).lexically_normal().string();
  }
  return settings;
}

void MainDialog::RunPipeline(PipelineStage from) { previewPresenter_->Rerun(from, CurrentSettings()); }

bool MainDialog::HasCurrentImage() const { return previewPresenter_->HasPicture(); }

bool MainDialog::ChooseColour(ColorRef& colour) {
  const std::optional<ColorRef> chosen = prompts_->ChooseColour(this, colour);
  if (chosen) colour = *chosen;
  return chosen.has_value();
}

void MainDialog::OnConvertCommand(int commandId) {
  if (ConversionRunning()) return;
  for (const ConvertCommand& command : kConvertCommands) {
    if (command.id != commandId) continue;
    convertButton_->setText(tr(command.caption));
    scope_ = command.scope;
    OnConvertButton();
    return;
  }
}

void MainDialog::OnConvertButton() {
  if (ConversionRunning()) return;
  if (scope_ == ConvertScope::ConvertSelection && fileList_->Count() == 0) {
    QMessageBox::information(this, kCaption, tr(kNothingSelected));
    return;
  }
  StartConversion();
}

// Returns at once: the run is driven on a thread of its own and its files are converted on the run
// engine's workers, while this thread shows what the run tells and asks and goes on handling the
// window. The selection and the browsed folder are taken here, as the run starts.
void MainDialog::StartConversion() {
  runDialogs_ = std::make_unique<ConversionDialogs>(
      this, [this](const std::string& folder) { panel_->SetOutputFolder(folder); });
  run_ = std::make_unique<BackgroundRun>(SettingsNow(), *runDialogs_, PostToWindowThread(),
                                         [this](bool) { OnRunFinished(); });
  previewPresenter_->HoldByteForecasts(true);
  run_->Start(scope_, currentFolderPath_, fileList_);
}

void MainDialog::OnRunFinished() {
  run_.reset();
  previewPresenter_->HoldByteForecasts(false);
  // The progress window goes, and the run's summary opens, after an exit asked for during the run.
  const std::unique_ptr<ConversionDialogs> dialogs = std::move(runDialogs_);
  if (exitRequested_) Exit();
}

void MainDialog::accept() {}

void MainDialog::reject() {
  if (ConversionRunning()) {
    // The run stops as with its Cancel; the window closes once the run has ended.
    exitRequested_ = true;
    runDialogs_->RequestStop();
    return;
  }
  Exit();
}

void MainDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  reject();
}

void MainDialog::Exit() {
  exitRequested_ = false;
  WriteViewSetting(fileList_->CurrentViewButton());
  const bool maximised = isMaximized() && normalGeometry().isValid();
  WriteWindowSizeSetting({maximised ? normalGeometry().size() : size(), maximised});
  SaveDefaultSettings();
  done(kExitCode);
}

void MainDialog::SaveSettingsAs() {
  if (const std::optional<std::string> file = prompts_->ChooseSettingsFile(this, true)) panel_->Save(*file);
}

void MainDialog::LoadSettingsFrom() {
  if (const std::optional<std::string> file = prompts_->ChooseSettingsFile(this, false)) panel_->Load(*file);
}

void MainDialog::ChooseOutputFolder() {
  // A relative name in the box is taken in the browsed folder, as the run takes it.
  const std::string shown = CurrentSettings().FileNames.Folder;
  if (const std::optional<std::string> folder = prompts_->ChooseOutputFolder(this, shown)) {
    panel_->SetOutputFolder(*folder);
  }
}

void MainDialog::ShowJpegSettings() {
  QWidget* active = QApplication::activeWindow();
  JpegSettingsDialog dialog(DefaultSettingsPath(), jpeg_, active ? active : this);
  dialog.exec();
  OutputTermsChanged();
}

// The size of the last run; the template's at a first start. A maximised window keeps the size it
// goes back to.
void MainDialog::RestoreWindowSize() {
  const std::optional<WindowSizeSetting> stored = ReadWindowSizeSetting();
  if (!stored) return;
  resize(stored->size);
  if (stored->maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void MainDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!centred_ && !isMaximized()) {
    centred_ = true;
    CentreOnScreen();
  }
  if (!refusedPaths_.empty()) QTimer::singleShot(0, this, &MainDialog::ShowRefusedPaths);
}

// Centred over a visible owner, else over the work area; kept inside the work area, the left and
// top edges winning over the right and bottom ones.
void MainDialog::CentreOnScreen() {
  const QWidget* owner = parentWidget();
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect work = screen->availableGeometry();
  const QRect reference = owner && owner->isVisible() && !owner->isMinimized() ? owner->frameGeometry() : work;
  const QSize size = frameGeometry().size();
  QPoint place(reference.left() + (reference.width() - size.width()) / 2,
               reference.top() + (reference.height() - size.height()) / 2);
  place.setX(std::max(work.left(), std::min(place.x(), work.left() + work.width() - size.width())));
  place.setY(std::max(work.top(), std::min(place.y(), work.top() + work.height() - size.height())));
  move(place);
}

void MainDialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (!isVisible() || !event->spontaneous()) return;
  setWindowOpacity(kMovingOpacity);
  opaqueAgain_.start();
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
  // Enter presses the default button, the Convert button.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    OnConvertButton();
    return;
  }
  if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
    browser_->Refresh();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace kolvane
