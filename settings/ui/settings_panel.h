#pragma once
// The settings panel of the main window: the controls that show and edit ConversionSettings, their
// enabling rules, their change handlers (which rerun the pipeline from the stage a change affects),
// and the panel side of loading, resetting and saving settings files.

#include <QObject>
#include <QString>

#include <filesystem>
#include <string>

#include "engine/pipeline/pipeline_stage.h"
#include "platform/ui/dialog_builder.h"
#include "settings/conversion_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace kolvane {

// What the panel asks of the window it lives in.
class PanelHost {
 public:
  virtual ~PanelHost() = default;
  virtual void RunPipeline(PipelineStage from) = 0;
  virtual bool HasCurrentImage() const = 0;
  // Asks the user for a colour; false when cancelled.
  virtual bool ChooseColour(ColorRef& colour) = 0;
};

class SettingsPanel : public QObject {
  Q_OBJECT
 public:
  SettingsPanel(const BuiltDialog& controls, PanelHost& host);
  ~SettingsPanel() override;

  // Prepares the controls and puts the reset values in place.
  void Initialise();

  // The settings as the controls show them, read now.
  ConversionSettings Read() const;

  // Reads a settings file into the controls. A file that is missing or not a settings file leaves
  // every value as it was (and the panel keeps reacting). Returns whether it was loaded.
  bool Load(const std::filesystem::path& path);
  // Puts the reset values in place (the output folder and "Explore files" stay).
  void Reset();
  // Writes what the controls show. Returns whether the file was written.
  bool Save(const std::filesystem::path& path) const;

  void ApplyEnablingRules();
  // Enables the rotation list, the colour controls and the two group check boxes together.
  void EnableTransformControls(bool enabled);

  bool SuppressUpdates() const { return suppressUpdates_; }
  void ClearSuppressUpdates() { suppressUpdates_ = false; }

  // Shows a folder, given in bytes, in the output folder box.
  void SetOutputFolder(const std::string& folder);

 signals:
  // A control that holds a stored value changed, whoever changed it.
  void changed();

 private:
  void ConnectChangeNotices();
  void CreateSpinBoxes();
  void FillLists();
  void NameOutputControls();
  void Connect();
  // Puts values into the controls with the change handlers silenced; then refreshes from FromResize.
  void Fill(const ConversionSettings& settings);
  void SetRadio(QRadioButton* radio, bool on);
  void SetUpNewerControls();
  void NameUnlabelledControls();
  // A colour button asks the host for its colour and reports what was chosen to `chosen`.
  void ConnectColourButton(QPushButton* button, void (SettingsPanel::*chosen)(ColorRef));
  static void ShowColour(QPushButton* button, ColorRef colour);

  void OnResizeChanged();
  void OnBorderChanged();
  void OnSliderMoved();
  void OnColourBoxChanged(int index);
  void OnRotationChosen();
  void OnRadioClicked(QRadioButton* clicked);
  void OnColourButtonClicked(QPushButton* button, ColorRef current, void (SettingsPanel::*chosen)(ColorRef));
  void OnBorderColourChosen(ColorRef colour);
  void OnBackgroundColourChosen(ColorRef colour);

  PanelHost& host_;
  QCheckBox *resize_, *width_, *height_, *sharpen_, *border_, *threeD_, *exploreFiles_, *upright_, *keepFolders_,
      *keepDate_;
  QLineEdit *widthBox_, *heightBox_, *borderWidthBox_, *prefix_, *suffix_, *folder_, *indexDigits_;
  QRadioButton *nothing_, *crop_, *stretch_;
  QComboBox *anchor_, *rotate_, *name_;
  QPushButton *colourButton_, *backgroundButton_;
  QWidget *borderWidthLabel_, *colourLabel_, *backgroundLabel_, *rotateGroup_, *indexDigitsLabel_, *outputFilesGroup_;
  QSlider* sliders_[3];
  QLineEdit* colourBoxes_[3];
  QWidget* colourLabels_[3];
  ColorRef borderColour_ = 0;
  ColorRef backgroundColour_ = 0;
  bool suppressUpdates_ = true;
  bool syncInProgress_ = false;
};

}  // namespace kolvane
