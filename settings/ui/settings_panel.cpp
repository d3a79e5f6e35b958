/*
 * Binds the main window's conversion controls, found by id in a built dialog, to a
 * ConversionSettings record. Read gathers the controls into a record and Fill puts one back; Load,
 * Reset and Save pass such records to and from the settings file functions. Initialise must run
 * once after construction. A user edit reapplies the enabling rules and asks the host to rerun its
 * pipeline from the stage it touches, and control signals also raise changed. The flags
 * suppressUpdates_ and syncInProgress_ keep Fill and the slider-box syncing from starting runs or
 * echoing back and forth.
 */
#include "settings/ui/settings_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <optional>
#include <string_view>

#include "controls/colour_button.h"
#include "platform/text.h"
#include "platform/ui/byte_text.h"
#include "res/resource_ids.h"
#include "settings/settings_fields.h"
#include "settings/settings_file.h"
#include "settings/ui/spin_edit.h"

namespace kolvane {

namespace {

// A slider at 130 shows 30 in its box, and a box holding -20 puts its slider at 80.
constexpr int kSliderNeutral = 100;  // the boxes show the position minus this
constexpr int kSliderTickInterval = 10;

// The Image keys of the three sliders, in their order.
constexpr std::string_view kImageKeys[] = {"Hue", "Saturation", "Lightness"};

// Only an entry's index is stored, since Read takes currentIndex, so the order of these lists is
// what a settings file's numbers mean.
const QStringList kRotations{"0", "90", "180", "270"};
const QStringList kNamePatterns{"filename", "filename & _ & fileindex", "fileindex & _ & filename"};
// Translated as the list is filled.
const char* const kAnchors[] = {QT_TRANSLATE_NOOP("kolvane::SettingsPanel", "Left Top"),
                                QT_TRANSLATE_NOOP("kolvane::SettingsPanel", "Center"),
                                QT_TRANSLATE_NOOP("kolvane::SettingsPanel", "Right Bottom")};

// The assertion is checked only in debug builds; other builds keep whatever Get returns.
template <class T>
T* Need(const BuiltDialog& controls, int id) {
  T* widget = controls.Get<T>(id);
  Q_ASSERT_X(widget, "SettingsPanel", "control missing from the main window's template");
  return widget;
}

// A control holds its setting to the range the settings file and the command line hold it to.
const ConversionField& DeclaredField(std::string_view section, std::string_view key) {
  const ConversionField* field = FindConversionField(section, key);
  Q_ASSERT_X(field, "SettingsPanel", "setting missing from the field table");
  return *field;
}

int SignedValue(const QLineEdit* box) { return DialogIntRead(box->text().toStdString(), true); }
int UnsignedValue(const QLineEdit* box) { return DialogIntRead(box->text().toStdString(), false); }

// A list index from a settings file selects nothing when it is outside the list.
void SelectEntry(QComboBox* list, int index) {
  // With three entries, an index of 3 or -1 clears the selection, and Read then gives -1 back for
  // that setting.
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

}  // namespace

// Only looks the controls up; ranges, spin boxes, lists, connections and first values come from
// Initialise. The host is held by reference and must outlive the panel.
SettingsPanel::SettingsPanel(const BuiltDialog& c, PanelHost& host)
    : host_(host),
      resize_(Need<QCheckBox>(c, ids::kResizeCheck)),
      width_(Need<QCheckBox>(c, ids::kWidthCheck)),
      height_(Need<QCheckBox>(c, ids::kHeightCheck)),
      sharpen_(Need<QCheckBox>(c, ids::kSharpenCheck)),
      border_(Need<QCheckBox>(c, ids::kBorderCheck)),
      threeD_(Need<QCheckBox>(c, ids::kThreeDCheck)),
      exploreFiles_(Need<QCheckBox>(c, ids::kExploreFilesCheck)),
      upright_(Need<QCheckBox>(c, ids::kUprightCheck)),
      keepFolders_(Need<QCheckBox>(c, ids::kKeepFoldersCheck)),
      keepDate_(Need<QCheckBox>(c, ids::kKeepDateCheck)),
      widthBox_(Need<QLineEdit>(c, ids::kWidthBox)),
      heightBox_(Need<QLineEdit>(c, ids::kHeightBox)),
      borderWidthBox_(Need<QLineEdit>(c, ids::kBorderWidthBox)),
      prefix_(Need<QLineEdit>(c, ids::kPrefixBox)),
      suffix_(Need<QLineEdit>(c, ids::kSuffixBox)),
      folder_(Need<QLineEdit>(c, ids::kFolderBox)),
      indexDigits_(Need<QLineEdit>(c, ids::kIndexDigitsBox)),
      nothing_(Need<QRadioButton>(c, ids::kNothingRadio)),
      crop_(Need<QRadioButton>(c, ids::kCropRadio)),
      stretch_(Need<QRadioButton>(c, ids::kStretchRadio)),
      anchor_(Need<QComboBox>(c, ids::kAnchorList)),
      rotate_(Need<QComboBox>(c, ids::kRotateList)),
      name_(Need<QComboBox>(c, ids::kNameList)),
      colourButton_(Need<QPushButton>(c, ids::kColourButton)),
      backgroundButton_(Need<QPushButton>(c, ids::kBackgroundButton)),
      borderWidthLabel_(Need<QWidget>(c, ids::kBorderWidthLabel)),
      colourLabel_(Need<QWidget>(c, ids::kColourLabel)),
      backgroundLabel_(Need<QWidget>(c, ids::kBackgroundLabel)),
      rotateGroup_(Need<QWidget>(c, ids::kRotateGroup)),
      indexDigitsLabel_(Need<QWidget>(c, ids::kIndexDigitsLabel)),
      outputFilesGroup_(Need<QWidget>(c, ids::kOutputFilesGroup)),
      sliders_{Need<QSlider>(c, ids::kHueSlider), Need<QSlider>(c, ids::kSaturationSlider),
               Need<QSlider>(c, ids::kLightnessSlider)},
      colourBoxes_{Need<QLineEdit>(c, ids::kHueBox), Need<QLineEdit>(c, ids::kSaturationBox),
                   Need<QLineEdit>(c, ids::kLightnessBox)},
      colourLabels_{Need<QWidget>(c, ids::kHueLabel), Need<QWidget>(c, ids::kSaturationLabel),
                    Need<QWidget>(c, ids::kLightnessLabel)} {}

SettingsPanel::~SettingsPanel() = default;

// The order matters. Slider ranges and list entries must exist before Reset fills them, so that
// each slider holds its value to the field range and SelectEntry has entries to choose. Connect
// precedes Reset, so the first values already raise changed. Reset also runs the host's pipeline,
// so the host must be able to take that call by now.
void SettingsPanel::Initialise() {
  for (int i = 0; i < 3; ++i) {
    const ConversionField& field = DeclaredField("Image", kImageKeys[i]);
    sliders_[i]->setRange(field.minimum, field.maximum);
    sliders_[i]->setTickInterval(kSliderTickInterval);
  }
  // The three modes behave as one group, but a settings file may set any combination of them.
  for (QRadioButton* radio : {nothing_, crop_, stretch_}) radio->setAutoExclusive(false);
  upright_->setToolTip(tr("Turn photos upright by the orientation their camera recorded (EXIF)"));
  NameOutputControls();
  SetUpNewerControls();
  CreateSpinBoxes();
  FillLists();
  Connect();
  Reset();
  ApplyEnablingRules();
}

void SettingsPanel::NameOutputControls() {
  if (auto* group = qobject_cast<QGroupBox*>(outputFilesGroup_)) group->setTitle(tr("Output files"));
  keepFolders_->setText(tr("Keep folder structure"));
  keepFolders_->setAccessibleName(tr("Keep folder structure"));
  keepFolders_->setToolTip(tr("Convert All Recursively writes each file into the sub-folder of the output folder "
                              "that matches where it lies below the browsed folder"));
  if (auto* label = qobject_cast<QLabel*>(indexDigitsLabel_)) label->setText(tr("Index digits :"));
  indexDigits_->setAccessibleName(tr("Index digits"));
  indexDigits_->setToolTip(tr("Pad the file index with zeros to this many digits, so that names sort in order "
                              "(0: no padding)"));
  keepDate_->setText(tr("Keep file dates"));
  keepDate_->setAccessibleName(tr("Keep file dates"));
  keepDate_->setToolTip(tr("Give each converted file the modification time of its original"));
}

// Their texts are the program's own, not the template's.
void SettingsPanel::SetUpNewerControls() {
  sharpen_->setText(tr("Sharpen"));
  sharpen_->setAccessibleName(tr("Sharpen after resizing"));
  sharpen_->setToolTip(tr("Sharpen lightly once the picture has its size, as photo tools do for a screen: "
                          "a picture reduced several times over looks soft without it"));
  if (auto* label = qobject_cast<QLabel*>(backgroundLabel_)) label->setText(tr("Background :"));
  backgroundButton_->setAccessibleName(tr("Background colour"));
  NameUnlabelledControls();
  backgroundButton_->setToolTip(tr("The colour transparent and partly transparent pixels are laid over"));
}

// Controls whose template puts no caption before them; a screen reader reads these names.
void SettingsPanel::NameUnlabelledControls() {
  colourButton_->setAccessibleName(tr("Border colour"));
  rotate_->setAccessibleName(tr("Rotate"));
  const QString boxNames[] = {tr("Hue value"), tr("Saturation value"), tr("Lightness value")};
  for (std::size_t i = 0; i < std::size(boxNames); ++i) colourBoxes_[i]->setAccessibleName(boxNames[i]);
}

void SettingsPanel::CreateSpinBoxes() {
  // A box shows its stored value plus `offset` (a colour box shows its slider's distance from neutral).
  auto attach = [](QLineEdit* box, const ConversionField& field, int offset, int wheelStep) {
    // The SpinEdit is a child of the box and is deleted with it. Its limits are the field's range
    // moved by the offset, so a colour field of 0..200 would give a box of -100..100.
    auto* spin = new SpinEdit(box);  // a child of the box
    spin->SetLimits(field.minimum + offset, field.maximum + offset);
    spin->SetPercentLimits(0, 100);
    spin->SetWheelStep(wheelStep);
  };
  constexpr int kDefaultWheelStep = 5;
  attach(borderWidthBox_, DeclaredField("Border", "Width"), 0, 1);
  attach(widthBox_, DeclaredField("Resize", "Width"), 0, kDefaultWheelStep);
  attach(heightBox_, DeclaredField("Resize", "Height"), 0, kDefaultWheelStep);
  attach(indexDigits_, DeclaredField("File Names", "IndexDigits"), 0, 1);
  for (int i = 0; i < 3; ++i) {
    attach(colourBoxes_[i], DeclaredField("Image", kImageKeys[i]), -kSliderNeutral, kDefaultWheelStep);
  }
}

// QT_TRANSLATE_NOOP only marks the anchor texts and tr translates them here, so the context given
// there must stay this class's full name for the lookup to match.
void SettingsPanel::FillLists() {
  rotate_->addItems(kRotations);
  name_->addItems(kNamePatterns);
  for (const char* anchor : kAnchors) anchor_->addItem(tr(anchor));
}

// Checks, radios and lists use clicked and activated, which only the user raises. Text boxes use
// textChanged, which Fill's setText raises too, and that is why the slots test suppressUpdates_.
void SettingsPanel::Connect() {
  for (QCheckBox* box : {resize_, width_, height_, sharpen_}) {
    connect(box, &QCheckBox::clicked, this, &SettingsPanel::OnResizeChanged);
  }
  for (QRadioButton* radio : {nothing_, crop_, stretch_}) {
    connect(radio, &QRadioButton::clicked, this, [this, radio] { OnRadioClicked(radio); });
  }
  connect(anchor_, &QComboBox::activated, this, &SettingsPanel::OnResizeChanged);
  for (QLineEdit* box : {widthBox_, heightBox_}) connect(box, &QLineEdit::textChanged, this, &SettingsPanel::OnResizeChanged);

  for (QCheckBox* box : {border_, threeD_}) connect(box, &QCheckBox::clicked, this, &SettingsPanel::OnBorderChanged);
  ConnectColourButton(colourButton_, &SettingsPanel::OnBorderColourChosen);
  ConnectColourButton(backgroundButton_, &SettingsPanel::OnBackgroundColourChosen);
  connect(borderWidthBox_, &QLineEdit::textChanged, this, &SettingsPanel::OnBorderChanged);

  // Programmatic slider moves are made with signals blocked, so valueChanged is user movement.
  for (QSlider* slider : sliders_) connect(slider, &QSlider::valueChanged, this, &SettingsPanel::OnSliderMoved);
  for (int i = 0; i < 3; ++i) {
    connect(colourBoxes_[i], &QLineEdit::textChanged, this, [this, i] { OnColourBoxChanged(i); });
  }
  connect(rotate_, &QComboBox::activated, this, &SettingsPanel::OnRotationChosen);
  // The turn comes before every step: the picture is read again.
  connect(upright_, &QCheckBox::clicked, this, &SettingsPanel::OnResizeChanged);
  ConnectChangeNotices();
}

// A ColourButton asks for the colour itself and reports it through colourChosen. Any other button
// gets a click handler that asks the host and paints a swatch.
void SettingsPanel::ConnectColourButton(QPushButton* button, void (SettingsPanel::*chosen)(ColorRef)) {
  if (auto* colourButton = qobject_cast<ColourButton*>(button)) {
    // It asks for the colour itself (through the host) and reports what was chosen.
    colourButton->SetColourChooser([this](QWidget*, ColorRef start) -> std::optional<ColorRef> {
      ColorRef picked = start;
      if (!host_.ChooseColour(picked)) return std::nullopt;
      return picked;
    });
    connect(colourButton, &ColourButton::colourChosen, this, chosen);
  } else {
    // The lambda reads borderColour_ or backgroundColour_ when clicked, so the chooser opens on
    // the colour stored at that moment.
    connect(button, &QPushButton::clicked, this, [this, button, chosen] {
      OnColourButtonClicked(button, button == colourButton_ ? borderColour_ : backgroundColour_, chosen);
    });
  }
}

// Unlike the pipeline slots, these are not held back by suppressUpdates_. A Fill from Load or
// Reset therefore raises changed for each control it alters, but not for the sliders, whose
// signals it blocks.
void SettingsPanel::ConnectChangeNotices() {
  for (QLineEdit* box : {widthBox_, heightBox_, borderWidthBox_, prefix_, suffix_, folder_, indexDigits_}) {
    connect(box, &QLineEdit::textChanged, this, &SettingsPanel::changed);
  }
  for (QLineEdit* box : colourBoxes_) connect(box, &QLineEdit::textChanged, this, &SettingsPanel::changed);
  for (QCheckBox* box : {resize_, width_, height_, sharpen_, border_, threeD_, exploreFiles_, upright_, keepFolders_,
                        keepDate_}) {
    connect(box, &QCheckBox::toggled, this, &SettingsPanel::changed);
  }
  for (QRadioButton* radio : {nothing_, crop_, stretch_}) connect(radio, &QRadioButton::toggled, this, &SettingsPanel::changed);
  for (QComboBox* list : {anchor_, rotate_, name_}) {
    connect(list, &QComboBox::currentIndexChanged, this, &SettingsPanel::changed);
  }
  for (QSlider* slider : sliders_) connect(slider, &QSlider::valueChanged, this, &SettingsPanel::changed);
}

// Starts from a default record and sets every field from the controls. The colours come from the
// stored members, and the Image values come from the sliders rather than their boxes.
ConversionSettings SettingsPanel::Read() const {
  ConversionSettings s;
  s.Resize.EnableResize = resize_->isChecked();
  s.Resize.EnableWidth = width_->isChecked();
  s.Resize.Width = SignedValue(widthBox_);
  s.Resize.EnableHeight = height_->isChecked();
  s.Resize.Height = SignedValue(heightBox_);
  s.Resize.DoNothing = nothing_->isChecked();
  s.Resize.DoCrop = crop_->isChecked();
  s.Resize.CropAnchor = anchor_->currentIndex();
  s.Resize.DoStretch = stretch_->isChecked();
  s.Resize.Sharpen = sharpen_->isChecked();
  s.Border.EnableBorder = border_->isChecked();
  s.Border.Width = UnsignedValue(borderWidthBox_);
  s.Border.Color = borderColour_;
  s.Border.ThreeD = threeD_->isChecked();
  s.Background = backgroundColour_;
  // A box number beyond its slider's range has already been held to that range by the slider, and
  // the slider's value is what is read.
  s.Image.Hue = sliders_[0]->value();
  s.Image.Saturation = sliders_[1]->value();
  s.Image.Lightness = sliders_[2]->value();
  s.Rotate = rotate_->currentIndex();
  s.Upright = upright_->isChecked();
  s.FileNames.Prefix = BoxBytes(prefix_);
  s.FileNames.Name = name_->currentIndex();
  s.FileNames.Suffix = BoxBytes(suffix_);
  s.FileNames.Folder = BoxBytes(folder_);
  s.FileNames.ExploreFiles = exploreFiles_->isChecked();
  s.FileNames.KeepFolders = keepFolders_->isChecked();
  s.FileNames.IndexDigits = UnsignedValue(indexDigits_);
  s.FileNames.KeepDate = keepDate_->isChecked();
  return s;
}

// Every setter here raises its widget's signals, so callers set suppressUpdates_ around it to keep
// each change from rerunning the pipeline; only the sliders are quietened inside.
void SettingsPanel::Fill(const ConversionSettings& s) {
  resize_->setChecked(s.Resize.EnableResize);
  width_->setChecked(s.Resize.EnableWidth);
  // The cast shows a negative stored size as unsigned: -1 shows as 4294967295.
  widthBox_->setText(QString::number(static_cast<quint32>(s.Resize.Width)));
  height_->setChecked(s.Resize.EnableHeight);
  heightBox_->setText(QString::number(static_cast<quint32>(s.Resize.Height)));
  // Each radio is set on its own, so a file may leave several modes on or none, which the buttons
  // allow with auto-exclusivity off.
  SetRadio(nothing_, s.Resize.DoNothing);
  SetRadio(crop_, s.Resize.DoCrop);
  SelectEntry(anchor_, s.Resize.CropAnchor);
  SetRadio(stretch_, s.Resize.DoStretch);
  sharpen_->setChecked(s.Resize.Sharpen);
  border_->setChecked(s.Border.EnableBorder);
  borderWidthBox_->setText(QString::number(s.Border.Width));
  borderColour_ = s.Border.Color;
  ShowColour(colourButton_, borderColour_);
  threeD_->setChecked(s.Border.ThreeD);
  backgroundColour_ = s.Background;
  ShowColour(backgroundButton_, backgroundColour_);
  SelectEntry(rotate_, s.Rotate);
  upright_->setChecked(s.Upright);
  SetBoxBytes(prefix_, s.FileNames.Prefix);
  SelectEntry(name_, s.FileNames.Name);
  SetBoxBytes(suffix_, s.FileNames.Suffix);
  SetBoxBytes(folder_, s.FileNames.Folder);
  exploreFiles_->setChecked(s.FileNames.ExploreFiles);
  keepFolders_->setChecked(s.FileNames.KeepFolders);
  indexDigits_->setText(QString::number(s.FileNames.IndexDigits));
  keepDate_->setChecked(s.FileNames.KeepDate);
  // The slider holds a file's value within its range; the box shows the value as read.
  const int values[3] = {s.Image.Hue, s.Image.Saturation, s.Image.Lightness};
  for (int i = 0; i < 3; ++i) {
    // Blocked so the slider neither runs OnSliderMoved, which would rewrite all three boxes from
    // the slider values, nor raises changed.
    const QSignalBlocker quiet(sliders_[i]);
    sliders_[i]->setValue(values[i]);
    // Widened before taking 100 off, so even INT_MIN shows without overflow. The box keeps the
    // value as read: if a slider's range ended at 200, a Hue of 500 would show 400 against a
    // slider held at 200.
    colourBoxes_[i]->setText(QString::number(static_cast<qint64>(values[i]) - kSliderNeutral));
  }
}

bool SettingsPanel::Load(const std::filesystem::path& path) {
  // Starting from the shown values means a key LoadSettings leaves alone, such as Folder, keeps
  // what its box shows.
  ConversionSettings settings = Read();
  suppressUpdates_ = true;
  // On any result but Loaded the controls stay as they were, and neither the rules nor the
  // pipeline run.
  const bool loaded = LoadSettings(path, settings) == SettingsLoadResult::Loaded;
  if (loaded) Fill(settings);
  suppressUpdates_ = false;
  if (!loaded) return false;
  ApplyEnablingRules();
  host_.RunPipeline(FromResize);
  return true;
}

void SettingsPanel::Reset() {
  ConversionSettings settings = Read();
  ResetSettings(settings);
  suppressUpdates_ = true;
  Fill(settings);
  suppressUpdates_ = false;
  ApplyEnablingRules();
  // Unlike Load, every reset ends with the rules and a run from the resize stage.
  host_.RunPipeline(FromResize);
}

bool SettingsPanel::Save(const std::filesystem::path& path) const {
  ConversionSettings settings = Read();
  // The sizes are stored as the boxes read unsigned: a text that is no such number stores 0.
  settings.Resize.Width = UnsignedValue(widthBox_);
  settings.Resize.Height = UnsignedValue(heightBox_);
  return SaveSettings(path, settings);
}

// For example, with resize and width ticked and height not, both checks and the width box are
// enabled. The height box, the three modes and the anchor list are greyed, since the anchor needs
// both sides and Crop on.
void SettingsPanel::ApplyEnablingRules() {
  const bool border = border_->isChecked();
  for (QWidget* w : {borderWidthLabel_, static_cast<QWidget*>(borderWidthBox_), colourLabel_,
                     static_cast<QWidget*>(colourButton_), static_cast<QWidget*>(threeD_)}) {
    w->setEnabled(border);
  }
  const bool resize = resize_->isChecked();
  width_->setEnabled(resize);
  height_->setEnabled(resize);
  const bool bothSides = resize && width_->isChecked() && height_->isChecked();
  widthBox_->setEnabled(resize && width_->isChecked());
  heightBox_->setEnabled(resize && height_->isChecked());
  for (QRadioButton* radio : {nothing_, crop_, stretch_}) radio->setEnabled(bothSides);
  anchor_->setEnabled(bothSides && crop_->isChecked());
}

// Only these widgets change; the width and height controls, the modes and the border's own
// controls keep the state ApplyEnablingRules gave them.
void SettingsPanel::EnableTransformControls(bool enabled) {
  rotate_->setEnabled(enabled);
  upright_->setEnabled(enabled);
  resize_->setEnabled(enabled);
  sharpen_->setEnabled(enabled);
  border_->setEnabled(enabled);
  backgroundLabel_->setEnabled(enabled);
  backgroundButton_->setEnabled(enabled);
  for (int i = 0; i < 3; ++i) {
    sliders_[i]->setEnabled(enabled);
    colourBoxes_[i]->setEnabled(enabled);
    colourLabels_[i]->setEnabled(enabled);
  }
  rotateGroup_->setEnabled(enabled);
}

void SettingsPanel::SetOutputFolder(const std::string& folder) { SetBoxBytes(folder_, folder); }

void SettingsPanel::SetRadio(QRadioButton* radio, bool on) { radio->setChecked(on); }

void SettingsPanel::ShowColour(QPushButton* button, ColorRef colour) {
  if (auto* colourButton = qobject_cast<ColourButton*>(button)) {
    colourButton->SetColour(colour);
    return;
  }
  // A plain button gets a swatch 8 pixels narrower and 6 lower than itself, at least 1 by 1: a 60
  // by 24 button gets 52 by 18.
  const QSize swatch = button->size() - QSize(8, 6);
  QPixmap picture(swatch.expandedTo(QSize(1, 1)));
  picture.fill(QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
  // The rectangle is pulled in by one pixel so its outline lies inside the pixmap. The temporary
  // painter ends with this statement, before the pixmap becomes the icon.
  QPainter(&picture).drawRect(picture.rect().adjusted(0, 0, -1, -1));
  button->setIcon(picture);
  button->setIconSize(picture.size());
}

void SettingsPanel::OnResizeChanged() {
  // Returns during Load and Reset, which apply the rules and run the pipeline once themselves
  // after the fill.
  if (suppressUpdates_) return;
  ApplyEnablingRules();
  host_.RunPipeline(FromResize);
}

void SettingsPanel::OnBorderChanged() {
  if (suppressUpdates_) return;
  ApplyEnablingRules();
  host_.RunPipeline(FromBorder);
}

void SettingsPanel::OnSliderMoved() {
  // syncInProgress_ also stops the box writes below from coming back through OnColourBoxChanged
  // and setting the sliders again.
  if (suppressUpdates_ || syncInProgress_) return;
  syncInProgress_ = true;
  // Any slider's move rewrites all three boxes. The pipeline then runs whether or not the host has
  // a picture, unlike on the box path.
  for (int i = 0; i < 3; ++i) colourBoxes_[i]->setText(QString::number(sliders_[i]->value() - kSliderNeutral));
  host_.RunPipeline(FromRotateColour);
  syncInProgress_ = false;
}

// The slider follows its box whether or not a picture is shown: the slider's value is what is
// saved and used, so a box the slider ignored would show a value that is not in force.
void SettingsPanel::OnColourBoxChanged(int index) {
  if (suppressUpdates_ || syncInProgress_) return;
  syncInProgress_ = true;
  {
    const QSignalBlocker quiet(sliders_[index]);
    // A box reading -30 puts the slider at 70, held to the slider's range. Blocking keeps
    // OnSliderMoved from rewriting the box being typed in.
    sliders_[index]->setValue(SignedValue(colourBoxes_[index]) + kSliderNeutral);
  }
  if (host_.HasCurrentImage()) host_.RunPipeline(FromRotateColour);
  syncInProgress_ = false;
}

void SettingsPanel::OnRotationChosen() { host_.RunPipeline(FromRotateColour); }

void SettingsPanel::OnRadioClicked(QRadioButton* clicked) {
  // As an automatic radio button: the clicked one is on, the others of the group off.
  for (QRadioButton* radio : {nothing_, crop_, stretch_}) radio->setChecked(radio == clicked);
  OnResizeChanged();
}

void SettingsPanel::OnBorderColourChosen(ColorRef colour) {
  borderColour_ = colour;
  // No control signal carries a colour change, so changed is raised here. The member is set first
  // because Read takes the colour from it.
  emit changed();
  OnBorderChanged();
}

// The background is laid over in the resize stage.
void SettingsPanel::OnBackgroundColourChosen(ColorRef colour) {
  backgroundColour_ = colour;
  emit changed();
  OnResizeChanged();
}

void SettingsPanel::OnColourButtonClicked(QPushButton* button, ColorRef current,
                                          void (SettingsPanel::*chosen)(ColorRef)) {
  // current is a copy: when the chooser returns false nothing is shown or stored; otherwise the
  // handler stores the colour in its member.
  if (!host_.ChooseColour(current)) return;
  ShowColour(button, current);
  (this->*chosen)(current);
}

}  // namespace kolvane
