#include "settings/ui/jpeg_settings_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "controls/button_factory.h"
#include "controls/window_helpers.h"
#include "platform/text.h"
#include "platform/ui/window_buttons.h"
#include "res/resource_ids.h"
#include "settings/output_format.h"
#include "settings/settings_fields.h"
#include "settings/settings_file.h"
#include "settings/ui/spin_edit.h"

namespace kolvane {

namespace {

constexpr int kQualityTickInterval = 5;
constexpr int kQualityAtOpening = 75;  // the slider's place before the values are shown
// The size limit is shown in kilobytes of 1000 bytes, as upload forms count them: a limit within
// them is also within one counted in 1024s.
constexpr int kBytesPerKilobyte = 1000;
constexpr int kKilobyteDecimals = 3;  // down to the byte
constexpr int kSuggestedLimitKilobytes = 200;  // shown, greyed, while there is no limit

QString KilobyteText(int bytes) {
  if (bytes % kBytesPerKilobyte == 0) return QString::number(bytes / kBytesPerKilobyte);
  QString text = QString::number(static_cast<double>(bytes) / kBytesPerKilobyte, 'f', kKilobyteDecimals);
  while (text.endsWith('0')) text.chop(1);
  return text;
}

// "200", "1.5": the bytes, within 1..maximum; nullopt for anything else. Fractions of a byte are
// cut off.
std::optional<int> BytesOfKilobyteText(const QString& text, int maximum) {
  bool number = false;
  const double kilobytes = text.trimmed().toDouble(&number);
  if (!number || !std::isfinite(kilobytes)) return std::nullopt;
  const double bytes = std::floor(kilobytes * kBytesPerKilobyte + 1e-6);
  if (bytes < 1 || bytes > maximum) return std::nullopt;
  return static_cast<int>(bytes);
}

// The boxes are read as the platform's dialog reader reads a signed number: "50%" or "7x" read 0.
int SignedBoxValue(const QLineEdit* box) {
  const QByteArray text = box->text().toUtf8();
  return static_cast<int>(DialogIntRead(std::string_view(text.constData(), text.size()), true));
}

// Stored numbers are shown unsigned, as the file gave them.
QString UnsignedText(int value) { return QString::number(static_cast<unsigned>(value)); }

// A box that still has the focus has not been corrected yet: pressing an image button leaves the
// focus where it is.
void CorrectBox(QLineEdit* box) {
  if (auto* spin = box->findChild<SpinEdit*>()) spin->Step(0);
}

// A control holds its setting to the range the settings file and the command line hold it to.
const JpegField& DeclaredField(std::string_view key) {
  const JpegField* field = FindJpegField(kJpegSection, key);
  Q_ASSERT_X(field, "JpegSettingsDialog", "setting missing from the field table");
  return *field;
}

void MakeSpinBox(QLineEdit* box, const JpegField& field) {
  auto* spin = new SpinEdit(box);
  spin->SetLimits(field.minimum, field.maximum);
  spin->SetPercentLimits(field.minimum, field.maximum);
}

}  // namespace

JpegSettingsDialog::JpegSettingsDialog(std::filesystem::path settingsPath, JpegParameters& parameters,
                                       QWidget* owner)
    : QDialog(owner), settingsPath_(std::move(settingsPath)), parameters_(parameters) {
  SetDialogButtons(this, CloseBox::Offered);  // the close box answers Cancel
  controls_ = BuildDialog(LoadDialogTemplate("jpeg-settings-236.dlg"), this, MakeImageButton);
  SetUpJpegSettingsButtons(controls_);
  qualitySlider_ = controls_.Get<QSlider>(ids::kJpegQualitySlider);
  qualityBox_ = controls_.Get<QLineEdit>(ids::kJpegQualityBox);
  smoothingBox_ = controls_.Get<QLineEdit>(ids::kJpegSmoothingBox);
  huffmanCheck_ = controls_.Get<QCheckBox>(ids::kJpegOptimizeHuffman);
  sizeLimitCheck_ = controls_.Get<QCheckBox>(ids::kJpegSizeLimitCheck);
  sizeLimitBox_ = controls_.Get<QLineEdit>(ids::kJpegSizeLimitBox);
  metadataList_ = controls_.Get<QComboBox>(ids::kJpegMetadataList);
  formatList_ = controls_.Get<QComboBox>(ids::kJpegFormatList);
  CentreWindow(this, owner);
  SetUpControls();
  ConnectControls();
  LoadJpegSettings(settingsPath_);
}

void JpegSettingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (centred_) return;
  centred_ = true;
  CentreOnFirstShow(this, parentWidget());
}

// Destroying a shown dialog takes the focus from a box, whose correction must not reach this
// half-destroyed dialog.
JpegSettingsDialog::~JpegSettingsDialog() { qualityBox_->disconnect(this); }

void JpegSettingsDialog::SetUpControls() {
  const JpegField& quality = DeclaredField("Compress");
  qualitySlider_->setRange(quality.minimum, quality.maximum);
  qualitySlider_->setTickInterval(kQualityTickInterval);
  qualitySlider_->setValue(kQualityAtOpening);
  MakeSpinBox(qualityBox_, quality);
  MakeSpinBox(smoothingBox_, DeclaredField("Smooth"));
  sizeLimitBox_->setAccessibleName(tr("Largest file size in kilobytes"));
  qualitySlider_->setAccessibleName(tr("Quality"));
  SetUpMetadataList();
  SetUpFormatList();
}

// The entries in the order of MetadataIndex.
void JpegSettingsDialog::SetUpMetadataList() {
  controls_.Get<QLabel>(ids::kJpegMetadataLabel)->setText(tr("&Metadata"));
  metadataList_->addItems({tr("Keep all"), tr("Keep all but the location (GPS, place names)"),
                           tr("Keep only the colour profile")});
  Q_ASSERT(metadataList_->count() == DeclaredField("Metadata").maximum + 1);
  metadataList_->setAccessibleName(tr("Metadata"));
  metadataList_->setToolTip(tr("What the written files keep of the EXIF, XMP and IPTC data, the comment and the "
                               "colour profile of the pictures they are made from"));
}

// The entries in the order of OutputFormatIndex.
void JpegSettingsDialog::SetUpFormatList() {
  controls_.Get<QLabel>(ids::kJpegFormatLabel)->setText(tr("&Format"));
  formatList_->addItems({tr("JPEG (.jpg)"), tr("WebP (.webp)"), tr("AVIF (.avif)"), tr("PNG (.png), lossless")});
  Q_ASSERT(formatList_->count() == DeclaredField("Format").maximum + 1);
  formatList_->setAccessibleName(tr("Output format"));
  formatList_->setToolTip(tr("The kind of file written. WebP and AVIF are smaller than JPEG at the same "
                             "quality (AVIF the smallest, and the slowest to write); PNG is lossless and has no "
                             "quality. WebP, AVIF and PNG keep transparency; only JPEG lays it over the "
                             "background colour. Smoothing and Huffman codes are JPEG's own"));
}

void JpegSettingsDialog::ShowFormatControls() {
  const OutputFormatTraits& format = TraitsOfFormat(formatList_->currentIndex());
  const bool jpeg = format.index == FormatJpeg;
  for (const int id : {ids::kJpegQualitySlider, ids::kJpegQualityBox, ids::kJpegQualityRange, ids::kJpegBestCompression,
                       ids::kJpegBestQuality})
    controls_.Control(id)->setEnabled(format.hasQuality);
  for (QLabel* label : findChildren<QLabel*>())
    if (label->buddy() == qualityBox_) label->setEnabled(format.hasQuality);
  for (const int id : {ids::kJpegSmoothingLabel, ids::kJpegSmoothingBox, ids::kJpegSmoothingRange,
                       ids::kJpegOptimizeHuffman})
    controls_.Control(id)->setEnabled(jpeg);
}

void JpegSettingsDialog::ConnectControls() {
  connect(formatList_, &QComboBox::currentIndexChanged, this, [this] { ShowFormatControls(); });
  // actionTriggered is the user's movement of the slider (keys, clicks, drags, wheel), never a
  // value set from here.
  connect(qualitySlider_, &QSlider::actionTriggered, this, [this] { ShowSliderInBox(); });
  connect(qualityBox_, &QLineEdit::textChanged, this, [this] { ShowBoxOnSlider(); });
  connect(sizeLimitCheck_, &QCheckBox::toggled, sizeLimitBox_, &QWidget::setEnabled);
  connect(controls_.Get<QAbstractButton>(ids::kJpegOk), &QAbstractButton::clicked, this,
          [this] { ConfirmAndClose(); });
  connect(controls_.Get<QAbstractButton>(ids::kJpegCancel), &QAbstractButton::clicked, this,
          [this] { done(ids::kOk); });
  connect(controls_.Get<QAbstractButton>(ids::kJpegResetAll), &QAbstractButton::clicked, this,
          [this] { LoadJpegSettings(settingsPath_); });
}

void JpegSettingsDialog::ShowSliderInBox() {
  if (syncing_) return;
  syncing_ = true;
  // At actionTriggered the slider's position is already the new one; its value follows it.
  qualityBox_->setText(QString::number(qualitySlider_->sliderPosition()));
  syncing_ = false;
}

void JpegSettingsDialog::ShowBoxOnSlider() {
  if (syncing_) return;
  syncing_ = true;
  qualitySlider_->setValue(SignedBoxValue(qualityBox_));
  syncing_ = false;
}

void JpegSettingsDialog::LoadJpegSettings(const std::filesystem::path& path) {
  const std::optional<JpegParameters> stored = kolvane::LoadJpegSettings(path);
  ShowValues(stored.value_or(parameters_));
}

void JpegSettingsDialog::ShowValues(const JpegParameters& values) {
  qualityBox_->setText(UnsignedText(values.Compress));
  huffmanCheck_->setChecked(values.OptimizeHuffman);
  smoothingBox_->setText(UnsignedText(values.Smooth));
  // An index from a file outside the list selects nothing, and keeps everything.
  const bool listed = values.Metadata >= 0 && values.Metadata < metadataList_->count();
  metadataList_->setCurrentIndex(listed ? values.Metadata : -1);
  // A format number outside the list writes JPEG, and shows so.
  formatList_->setCurrentIndex(TraitsOfFormat(values.OutputFormat).index);
  ShowFormatControls();
  ShowSizeLimit(values.MaxBytes);
}

void JpegSettingsDialog::ShowSizeLimit(int maxBytes) {
  const bool limited = maxBytes > 0;
  sizeLimitCheck_->setChecked(limited);
  sizeLimitBox_->setEnabled(limited);
  sizeLimitBox_->setText(limited ? KilobyteText(maxBytes) : QString::number(kSuggestedLimitKilobytes));
}

std::optional<int> JpegSettingsDialog::SizeLimitValue() const {
  if (!sizeLimitCheck_->isChecked()) return 0;
  return BytesOfKilobyteText(sizeLimitBox_->text(), DeclaredField("MaxBytes").maximum);
}

JpegParameters JpegSettingsDialog::ControlValues() const {
  JpegParameters values;
  values.Compress = SignedBoxValue(qualityBox_);
  values.Smooth = SignedBoxValue(smoothingBox_);
  values.OptimizeHuffman = huffmanCheck_->isChecked();
  values.MaxBytes = SizeLimitValue().value_or(0);
  values.Metadata = metadataList_->currentIndex();
  values.OutputFormat = formatList_->currentIndex();
  return values;
}

void JpegSettingsDialog::SaveJpegSettings(const std::filesystem::path& path) const {
  kolvane::SaveJpegSettings(path, ControlValues());
}

void JpegSettingsDialog::ConfirmAndClose() {
  // A ticked limit without a size in its box is not taken for no limit: the box is to be mended.
  if (!SizeLimitValue()) {
    QApplication::beep();
    sizeLimitBox_->setFocus();
    sizeLimitBox_->selectAll();
    return;
  }
  CorrectBox(qualityBox_);
  CorrectBox(smoothingBox_);
  SaveJpegSettings(settingsPath_);
  parameters_ = ControlValues();
  done(ids::kOk);
}

// As Cancel: nothing is stored or applied.
void JpegSettingsDialog::closeEvent(QCloseEvent* event) {
  event->accept();
  done(ids::kOk);
}

}  // namespace kolvane
