#pragma once
// The main window: browser area, settings panel with preview, file names, and the command buttons.
// It owns the pipeline's images and routes every command to the part that handles it.

#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/user_prompts.h"
#include "browser/browser_listeners.h"
#include "browser/file_list_control.h"
#include "engine/pipeline/pipeline_stage.h"
#include "engine/run/background_run.h"
#include "platform/ui/dialog_builder.h"
#include "settings/jpeg_parameters.h"
#include "settings/ui/settings_panel.h"

class QLabel;
class QMenu;

namespace kolvane {

class BrowserPane;
class ConversionDialogs;
class PreviewPresenter;
class ImageButton;
class EmptyFileList;

class MainDialog : public QDialog,
                   public PanelHost,
                   public FolderListener,
                   public FileListener {
  Q_OBJECT
 public:
  // The dialog result of an orderly exit.
  static constexpr int kExitCode = 2;

  explicit MainDialog(UserPrompts* prompts = nullptr, QWidget* parent = nullptr);
  ~MainDialog() override;

  // The browser installs its file list here; until then an empty one stands in.
  void SetFileList(FileListControl* list);

  QWidget* Control(int id) const { return controls_.Control(id); }
  SettingsPanel& Panel() { return *panel_; }
  PreviewPresenter& Preview() { return *previewPresenter_; }
  const JpegParameters& Jpeg() const { return jpeg_; }
  ConvertScope Scope() const { return scope_; }
  // From the start of a run until the window has taken its end (StartConversion returns at once).
  bool ConversionRunning() const { return run_ != nullptr; }
  const std::string& CurrentFolderPath() const { return currentFolderPath_; }
  const std::string& CurrentFilePath() const { return currentFilePath_; }

  // Browses to the folder of what the desktop handed over (arguments, a drop) and selects its
  // pictures; what cannot be opened is named in a message once the window is shown.
  void OpenPaths(const std::vector<std::string>& paths);

  // Commands, as the buttons and the Convert menu give them.
  void OnConvertCommand(int commandId);
  void OnConvertButton();
  void SetView(int viewButtonId);

  // FolderListener, FileListener
  void OnFolderSelected(const std::string& folderItem, const std::string& folderPath) override;
  void OnFileFocused(const std::string& filePath) override;

  // The panel's settings, with a relative output folder taken relative to the browsed folder.
  ConversionSettings CurrentSettings() const;
  // What a conversion run converts with: CurrentSettings and the JPEG parameters in effect.
  SettingsInUse SettingsNow() const { return {CurrentSettings(), jpeg_}; }

  // PanelHost
  void RunPipeline(PipelineStage from) override;
  bool HasCurrentImage() const override;
  bool ChooseColour(ColorRef& colour) override;

 public slots:
  void accept() override;  // the OK command does nothing
  void reject() override;  // Exit: Esc, the close box, the Exit button

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void SetUpConvertMenu();
  void SetUpBrowser();
  void ShowPicturesFolder();
  void ConnectCommands();
  void LoadJpegParametersInEffect();
  void StartConversion();
  void OnRunFinished();
  void OutputTermsChanged();
  void Exit();
  void SaveSettingsAs();
  void LoadSettingsFrom();
  void ChooseOutputFolder();
  void ShowJpegSettings();
  void CentreOnScreen();
  void RestoreWindowSize();
  void SetUpPreview();
  void TellPreviewTheOutputTerms();
  void SaveDefaultSettings();
  void SaveSettingsIfChanged();
  void StartSettingsAutosave();
  void ShowRefusedPaths();

  std::unique_ptr<UserPrompts> ownPrompts_;
  UserPrompts* prompts_;
  BuiltDialog controls_;
  std::unique_ptr<SettingsPanel> panel_;
  std::unique_ptr<PreviewPresenter> previewPresenter_;
  JpegParameters jpeg_;
  std::unique_ptr<EmptyFileList> emptyFileList_;
  FileListControl* fileList_;
  BrowserPane* browser_ = nullptr;
  QLabel* preview_ = nullptr;
  ImageButton* convertButton_ = nullptr;
  QMenu* convertMenu_ = nullptr;
  ConvertScope scope_ = ConvertScope::ConvertSelection;
  std::string currentFolderPath_;
  std::string currentFilePath_;
  // The run under way and its windows; the run is driven off this thread and ends before its
  // windows go.
  std::unique_ptr<ConversionDialogs> runDialogs_;
  std::unique_ptr<BackgroundRun> run_;
  bool exitRequested_ = false;
  bool centred_ = false;
  std::string refusedPaths_;  // the message about paths not opened, until the window shows it
  QTimer opaqueAgain_;
  // Writes the default settings file shortly after the settings change, so that a crash loses
  // little; waits for a pause in the changes, as typing makes many.
  QTimer saveSettingsSoon_;
  ConversionSettings savedSettings_;  // what the default settings file holds
};

}  // namespace kolvane
