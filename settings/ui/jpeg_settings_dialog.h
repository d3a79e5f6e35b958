#pragma once
// The modal "JPEG Conversion " dialog (template 236): the quality (slider and box in step), the
// smoothing factor, the Huffman optimisation, what the files keep of the input's metadata, the
// size limit (in kB of 1000 bytes) and the output format (JPEG, WebP, AVIF or PNG). "&Ok" stores the values in the settings file's "JPEG" section
// and makes them the parameters in effect; "&Cancel" closes without change; Escape and the close
// box do nothing.

#include <QDialog>

#include <filesystem>
#include <optional>

#include "platform/ui/dialog_builder.h"
#include "settings/jpeg_parameters.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLineEdit;
class QSlider;

namespace kolvane {

class JpegSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // `settingsPath`: the file whose "JPEG" section is shown and stored (the default settings file).
  // `parameters`: the values in effect, changed only by "&Ok"; they are also what a file without a
  // "JPEG" section shows. Centred over `owner` within the work area.
  JpegSettingsDialog(std::filesystem::path settingsPath, JpegParameters& parameters, QWidget* owner = nullptr);
  ~JpegSettingsDialog() override;

  // Fills the controls from the file's "JPEG" section (from the values in effect when it has none).
  // Stored numbers are shown as read, even outside 0..100: the boxes correct them on focus loss.
  void LoadJpegSettings(const std::filesystem::path& path);
  // Writes the controls into the file's "JPEG" section; a failure to write is not reported.
  void SaveJpegSettings(const std::filesystem::path& path) const;

  QWidget* Control(int id) const { return controls_.Control(id); }

  // Escape does not close the dialog.
  void reject() override {}

 protected:
  // The close box does what "&Cancel" does.
  void closeEvent(QCloseEvent* event) override;
  // Centred again once shown, when its frame is known and the window manager has placed it.
  void showEvent(QShowEvent* event) override;

 private:
  void SetUpControls();
  void SetUpMetadataList();
  void SetUpFormatList();
  // Greys what the chosen format does not use: the quality for PNG, smoothing and the Huffman
  // choice for every format but JPEG.
  void ShowFormatControls();
  void ConnectControls();
  void ShowSliderInBox();
  void ShowBoxOnSlider();
  JpegParameters ControlValues() const;
  void ShowValues(const JpegParameters& values);
  void ConfirmAndClose();
  void ShowSizeLimit(int maxBytes);
  // The limit in bytes; 0 when unticked, nullopt when ticked without a size in the box.
  std::optional<int> SizeLimitValue() const;

  std::filesystem::path settingsPath_;
  JpegParameters& parameters_;
  BuiltDialog controls_;
  QSlider* qualitySlider_ = nullptr;
  QLineEdit* qualityBox_ = nullptr;
  QLineEdit* smoothingBox_ = nullptr;
  QCheckBox* huffmanCheck_ = nullptr;
  QCheckBox* sizeLimitCheck_ = nullptr;
  QLineEdit* sizeLimitBox_ = nullptr;
  QComboBox* metadataList_ = nullptr;
  QComboBox* formatList_ = nullptr;
  bool syncing_ = false;  // set while the slider and the quality box are brought in step
  bool centred_ = false;  // on the first show
};

}  // namespace kolvane
