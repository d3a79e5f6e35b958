/*
 * Checks the program's translations. The .ts sources are read with an XML stream reader: every
 * message must be finished and keep its source's placeholders and mnemonic, and no two controls of
 * a dialog may share a key. ProgramTranslation must pick a translator by locale and folder list.
 * Windows built while a WindowLanguage is alive must show the German texts. Every visible text
 * must fit its control, measured by a slack function chosen by the kind of widget.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyleOptionButton>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

#include "app/about_box.h"
#include "app/main_dialog.h"
#include "app/ui_translations.h"
#include "controls/button_layout.h"
#include "controls/dib_image.h"
#include "controls/image_button.h"
#include "engine/ui/overwrite_dialog.h"
#include "engine/ui/progress_dialog.h"
#include "platform/config_paths.h"
#include "platform/ui/dialog_builder.h"
#include "res/resource_ids.h"
#include "settings/ui/jpeg_settings_dialog.h"

namespace kolvane {
namespace {

// Folders fixed at build time: one holds the compiled .qm files, the other the .ts sources.
const QString kQmFolder = QStringLiteral(KOLVANE_QM_DIR);
const QString kSourceFolder = QStringLiteral(KOLVANE_TRANSLATIONS_SOURCE_DIR);

// The program's translation for a language installed for the life of the object, as the program
// installs it at start; English installs none.
class WindowLanguage {
 public:
  // ProgramTranslation returns null when no translation suits the locale, and only a non-null
  // translator is installed. The destructor removes it again, so the next test starts
  // untranslated.
  explicit WindowLanguage(const char* language)
      : translator_(ProgramTranslation(QLocale(QString::fromLatin1(language)), {kQmFolder})) {
    if (translator_) QCoreApplication::installTranslator(translator_.get());
  }
  ~WindowLanguage() {
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
  }
  bool Loaded() const { return translator_ != nullptr; }

 private:
  // QCoreApplication keeps only a pointer to an installed translator, so this owner must stay
  // alive until the translator is removed.
  std::unique_ptr<QTranslator> translator_;
};

// ---- The translation sources -----------------------------------------------------------------------

struct TsMessage {
  // type is the translation element's type attribute, which is empty for a finished text.
  QString context, source, translation, type;
};

// Walks the file once. Each name element sets the context for the messages after it, and each
// message takes its source and translation children. A message without a translation keeps empty
// text and type. A file that cannot be opened or parsed fails the test through EXPECT and returns
// whatever was read.
std::vector<TsMessage> ReadTs(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  std::vector<TsMessage> messages;
  QXmlStreamReader xml(&file);
  QString context;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"message") {
      TsMessage message{context, {}, {}, {}};
      // readNextStartElement returns false at the message's end tag, which ends this inner loop.
      while (xml.readNextStartElement()) {
        if (xml.name() == u"source") {
          message.source = xml.readElementText();
        } else if (xml.name() == u"translation") {
          message.type = xml.attributes().value(QStringLiteral("type")).toString();
          message.translation = xml.readElementText();
        } else {
          // Other children, such as empty elements, must be skipped whole. Otherwise their end tag
          // would make readNextStartElement return false and end the message early.
          xml.skipCurrentElement();
        }
      }
      messages.push_back(message);
    }
  }
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return messages;
}

// Collects every "%" followed by one digit, sorted, so a translation may reorder "%1 … %2" into
// "%2 … %1" but may not drop or add a marker.
QStringList Placeholders(const QString& text) {
  QStringList found;
  for (const auto& match : QRegularExpression(QStringLiteral("%\\d")).globalMatch(text)) found << match.captured();
  found.sort();
  return found;
}

// "&&" is a literal ampersand, so it is removed first; any "&" left marks a mnemonic. "Save &&
// Exit" has none, while "&Save" has one.
bool HasMnemonic(const QString& text) { return QString(text).remove(QStringLiteral("&&")).contains('&'); }

// Every text of every language is translated and finished, keeps the source's placeholders and,
// where the source has a keyboard mnemonic, has one too.
TEST(Translations, EveryTextIsTranslatedAndFinished) {
  const QStringList sources = QDir(kSourceFolder).entryList({QStringLiteral("kolvane_*.ts")}, QDir::Files);
  // Requiring the German source means an empty or wrong folder fails instead of passing with
  // nothing checked.
  ASSERT_TRUE(sources.contains(QStringLiteral("kolvane_de.ts"))) << sources.join(' ').toStdString();
  for (const QString& name : sources) {
    const std::vector<TsMessage> messages = ReadTs(QDir(kSourceFolder).filePath(name));
    EXPECT_FALSE(messages.empty()) << name.toStdString();
    for (const TsMessage& m : messages) {
      const std::string where = (name + ", " + m.context + ": " + m.source).toStdString();
      EXPECT_TRUE(m.type.isEmpty()) << where << " is " << m.type.toStdString();
      EXPECT_FALSE(m.translation.trimmed().isEmpty()) << where;
      EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source)) << where;
      EXPECT_EQ(HasMnemonic(m.translation), HasMnemonic(m.source)) << where << " -> " << m.translation.toStdString();
    }
  }
}

// Within one window two controls never share a mnemonic key.
TEST(Translations, MnemonicsAreDistinctWithinEachDialog) {
  // Only the German source is checked, and only contexts whose name starts with "Dialog".
  const std::vector<TsMessage> messages = ReadTs(QDir(kSourceFolder).filePath(QStringLiteral("kolvane_de.ts")));
  std::map<QString, std::map<QChar, QString>> keysOfDialog;
  for (const TsMessage& m : messages) {
    if (!m.context.startsWith(QStringLiteral("Dialog"))) continue;
    const QString text = QString(m.translation).remove(QStringLiteral("&&"));
    const qsizetype mark = text.indexOf('&');
    // The key is the letter after the first remaining "&". A text without one, or one ending in
    // "&", has no key.
    if (mark < 0 || mark + 1 >= text.size()) continue;
    // Lowered so that "S" and "s" count as the same key.
    const QChar key = text[mark + 1].toLower();
    auto& keys = keysOfDialog[m.context];
    EXPECT_FALSE(keys.count(key)) << m.context.toStdString() << ": \"" << m.translation.toStdString() << "\" and \""
                                  << keys[key].toStdString() << "\" share " << QString(key).toStdString();
    // Keeps the latest text for the key so that a later clash can name it.
    keys[key] = m.translation;
  }
}

// The translation found for a locale: its own language, a regional variant's language, or none.
TEST(Translations, TheLocaleChoosesTheTranslation) {
  const struct {
    const char* locale;
    bool translated;
  } cases[] = {{"de_DE", true}, {"de_AT", true}, {"de", true}, {"en_US", false}, {"C", false}, {"ja_JP", false}};
  // de_AT and plain de find the German file; en_US, C and ja_JP find none.
  for (const auto& c : cases) {
    EXPECT_EQ(ProgramTranslation(QLocale(QString::fromLatin1(c.locale)), {kQmFolder}) != nullptr, c.translated)
        << c.locale;
  }
  // The installed program looks beside its bin folder, the program in its build tree beside itself.
  EXPECT_NE(ProgramTranslation(QLocale(QStringLiteral("de_DE")), {QStringLiteral("/nonexistent"), kQmFolder}), nullptr);
}

// ---- The window in German --------------------------------------------------------------------------

QString TextOf(QWidget* widget) {
  // Returns the caption a user reads: a button's text, a label's text or a group box's title. Any
  // other widget yields an empty string, which the fit check then skips.
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  return {};
}

TEST(Translations, MainWindowShowsGermanTexts) {
  // Installed before the window is built, so its texts are translated as the controls are created.
  const WindowLanguage german("de_DE");
  ASSERT_TRUE(german.Loaded());
  MainDialog window;
  const struct {
    int id;
    const char* text;
  } controls[] = {
      {ids::kResizeCheck, "Größe ändern"},         // a template text
      {ids::kJpegSettingsButton, "&JPEG-Einstellungen   "},
      {ids::kUprightCheck, "Aufrecht"},
      {ids::kConvertButton, "Auswahl konvertieren"},  // set in code
      {1047, "Dateinamen"},                          // a group title
  };
  for (const auto& c : controls) {
    EXPECT_EQ(TextOf(window.Control(c.id)).toStdString(), c.text) << c.id;
  }
  EXPECT_EQ(window.Control(ids::kUprightCheck)->toolTip().toStdString(),
            "Fotos anhand der von der Kamera gespeicherten Ausrichtung (EXIF) aufrecht drehen");
  // The edit beside a check box is named after the check box's translated text.
  EXPECT_EQ(window.Control(1010)->accessibleName().toStdString(), "Breite:");
  // The window title is the same in every language.
  EXPECT_EQ(window.windowTitle().toStdString(), "Kolvane");
}

TEST(Translations, WithoutATranslationTheWindowIsEnglish) {
  // No translator is loaded for en_US, so the window keeps its source texts, padding spaces
  // included.
  const WindowLanguage english("en_US");
  EXPECT_FALSE(english.Loaded());
  MainDialog window;
  EXPECT_EQ(TextOf(window.Control(ids::kResizeCheck)).toStdString(), "Resize images");
  EXPECT_EQ(TextOf(window.Control(ids::kJpegSettingsButton)).toStdString(), "&JPEG Settings      ");
}

// ---- Every text fits its control -------------------------------------------------------------------

QString WithoutMnemonic(const QString& text) {
  // Drops each "&" that has a character after it and keeps that character, so "&&" shows one "&"
  // and "&JPEG" shows "JPEG"; a trailing "&" is kept.
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// The room an image button's caption and picture leave each other, in pixels; negative when they
// overlap or the caption runs past the face.
int ImageButtonSlack(const ImageButton& button) {
  // Rebuilds the button's layout with LayOutButton from its size, flags, text size and picture
  // size. The slack is the smaller gap on either side of the caption within the face. With
  // IBS_IMAGE, IBS_TEXT and a picture, the gap between picture and caption and the picture's left
  // margin count as well.
  ButtonLayoutInput input;
  input.size = {button.width(), button.height()};
  input.flags = button.Flags();
  const QSize text = button.GetTextSize();
  input.textSize = {text.width(), text.height()};
  if (button.Picture()) input.pictureSize = GetBitmapSize(*button.Picture());
  const ButtonLayout layout = LayOutButton(input);
  // The caption is measured without its mnemonic and trimmed, so padding spaces such as those in
  // "&JPEG-Einstellungen   " do not count against the fit.
  const int shownWidth = QFontMetrics(button.font()).horizontalAdvance(WithoutMnemonic(button.text()).trimmed());
  int slack = std::min(layout.text.x - layout.face.left, layout.face.right - (layout.text.x + shownWidth));
  if ((input.flags & IBS_IMAGE) && (input.flags & IBS_TEXT) && button.Picture()) {
    slack = std::min(slack, layout.text.x - (layout.picture.x + layout.pictureSize.width));
    slack = std::min(slack, layout.picture.x - layout.face.left);
  }
  return slack;
}

int IndicatorButtonSlack(const QAbstractButton& button, QStyle::SubElement contents) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.rect = button.rect();
  // Asks the style for the area the button leaves its text: beside the check or radio indicator,
  // or inside the push button's frame.
  const QRect room = button.style()->subElementRect(contents, &option, &button);
  // QRect's right edge is inclusive, hence the +1. For example, a room from 20 to 119 holding a
  // 90-pixel text leaves 120 − 110 = 10.
  return room.right() + 1 - (room.left() + QFontMetrics(button.font()).horizontalAdvance(WithoutMnemonic(button.text())));
}

int LabelSlack(const QLabel& label) {
  const QRect room = label.contentsRect();
  const QFontMetrics metrics(label.font());
  const QString shown = WithoutMnemonic(label.text());
  // A single-line label compares widths only.
  if (!label.wordWrap()) return room.width() - metrics.horizontalAdvance(shown);
  // A wrapping label is laid out in its own width with a tall height limit; the smaller of spare
  // height and spare width is returned.
  const QRect wrapped = metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, shown);
  return std::min(room.height() - wrapped.height(), room.width() - wrapped.width());
}

// The room every text control of the window leaves its text; negative for a text that does not fit.
std::vector<std::pair<QString, int>> TextSlack(QWidget& window) {
  std::vector<std::pair<QString, int>> slack;
  // Only direct children are measured. Hidden controls and those with blank text are skipped.
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (TextOf(child).trimmed().isEmpty() || child->isHidden()) continue;
    int room = 0;
    // ImageButton is tested first so that it gets its own layout measure. Widgets of any kind not
    // listed here are left out.
    if (auto* image = qobject_cast<ImageButton*>(child)) {
      room = ImageButtonSlack(*image);
    } else if (auto* check = qobject_cast<QCheckBox*>(child)) {
      room = IndicatorButtonSlack(*check, QStyle::SE_CheckBoxContents);
    } else if (auto* radio = qobject_cast<QRadioButton*>(child)) {
      room = IndicatorButtonSlack(*radio, QStyle::SE_RadioButtonContents);
    } else if (auto* button = qobject_cast<QPushButton*>(child)) {
      room = IndicatorButtonSlack(*button, QStyle::SE_PushButtonContents);
    } else if (auto* label = qobject_cast<QLabel*>(child)) {
      room = LabelSlack(*label);
    } else {
      continue;
    }
    slack.emplace_back(QStringLiteral("%1 \"%2\"").arg(child->objectName(), TextOf(child)), room);
  }
  return slack;
}

QStringList TextsThatDoNotFit(QWidget& window) {
  QStringList overflowing;
  for (const auto& [text, room] : TextSlack(window)) {
    // Each overflowing control is listed as its object name and text, followed by the pixels it
    // lacks.
    if (room < 0) overflowing << QStringLiteral("%1 by %2 px").arg(text).arg(-room);
  }
  return overflowing;
}

JpegParameters jpegParameters;

// Factories, so each language pass builds fresh windows while its translator is installed.
const struct {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
} kTemplateWindows[] = {
    {"main", [] { return std::make_unique<MainDialog>(); }},
    {"JPEG settings",
     [] { return std::make_unique<JpegSettingsDialog>(DefaultSettingsPath(), jpegParameters, nullptr); }},
    {"overwrite", [] { return std::make_unique<OverwriteDialog>("/out/a.jpg", nullptr); }},
    {"progress", [] { return std::make_unique<ProgressDialog>(nullptr); }},
    {"about", [] { return std::make_unique<AboutBox>(nullptr); }},
};

// Measured in the font the dependencies script installs, which the dialog font resolves to there.
constexpr const char* kMeasuringFamily = "DejaVu Sans";

TEST(Translations, EveryTemplateTextFitsItsControlInEachLanguage) {
  // The fit depends on the font. If the dialog font resolves to another family, the pixel measures
  // no longer apply, so the test stops.
  ASSERT_EQ(QFontInfo(DialogFont()).family().toStdString(), kMeasuringFamily)
      << "the dialog font is not the one the texts are fitted to (fonts-dejavu-core)";
  for (const char* language : {"en_US", "de_DE"}) {
    // Installed for one pass only; en_US installs no translator.
    const WindowLanguage chosen(language);
    for (const auto& window : kTemplateWindows) {
      const std::unique_ptr<QWidget> made = window.make();
      EXPECT_EQ(TextsThatDoNotFit(*made), QStringList()) << language << ", " << window.name;
    }
  }
}

// The measure finds a text that is too long for each kind of control it checks.
TEST(Translations, TheFitMeasureFindsATextTooLong) {
  MainDialog window;
  const QString tooLong = QStringLiteral("A text far too long for any control of this window");
  // Each listed control in turn gets a text too long for it. Exactly one overflow must be
  // reported, named after that control's object name.
  for (int id : {ids::kResizeCheck, 1012 /* Nothing */, 1102 /* Background */, ids::kJpegSettingsButton}) {
    QWidget* control = window.Control(id);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(tooLong);
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(tooLong);
    const QStringList overflowing = TextsThatDoNotFit(window);
    EXPECT_EQ(overflowing.size(), 1) << id << ": " << overflowing.join(", ").toStdString();
    EXPECT_TRUE(!overflowing.isEmpty() && overflowing[0].startsWith(ControlObjectName(id))) << id;
    // Shortened to "x" so that this control's text does not count against the next one.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(QStringLiteral("x"));
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(QStringLiteral("x"));
  }
}

}  // namespace
}  // namespace kolvane
