/*
 * Builds the tables of stored settings and the operations that read, write, check and reset one
 * field through them. Each entry pairs a section and key with a kind, a range and plain function
 * pointers. Small templates produce these pointers, reaching a record member through a chain of
 * member pointers. Settings files go through StoredText and ApplyStoredText, which treat
 * out-of-range numbers leniently by kind; the command line goes through ApplyUserValue, which
 * refuses them. ResetField copies from a default-constructed record.
 */
#include "settings/settings_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <string>

#include "platform/text.h"

namespace kolvane {
namespace {

using CS = ConversionSettings;
using JP = JpegParameters;

// Upper bounds of the fields' ranges; every field built below has 0 as its minimum.
constexpr int kFlagMaximum = 1;
constexpr int kResizeMaximum = 10000;  // pixels
constexpr int kBorderMaximum = 100;    // pixels
constexpr int kByteMaximum = 255;
constexpr int kPercentMaximum = 200;   // Image values: 100 leaves the component unchanged
constexpr int kRotateLast = Rotate270;
constexpr int kNameLast = NameIndexFile;
constexpr int kIndexDigitsMaximum = 9;
// Anchor indexes 0..2 become choices 1..3, so the crop choice runs from 0 to 3.
constexpr int kCropChoiceLast = AnchorRightBottom + 1;
constexpr int kJpegMaximum = 100;
constexpr int kMaxBytesMaximum = 1'000'000'000;  // far beyond any JPEG a limit is wanted for
constexpr int kMetadataLast = MetadataNone;
constexpr int kFormatLast = FormatPng;

// Resize is the marker section, and the table starts with its marker key, EnableResize.
constexpr std::string_view kResize = kMarkerSection;
constexpr std::string_view kBorder = "Border";
constexpr std::string_view kBackground = "Background";
constexpr std::string_view kImage = "Image";
constexpr std::string_view kRotate = "Rotate";
constexpr std::string_view kFileNames = "File Names";

constexpr int FlagNumber(bool on) { return on ? 1 : 0; }

// The member reached from a record through a chain of member pointers.
template <auto First, auto... Rest>
constexpr decltype(auto) MemberOf(auto& record) {
  // Recurses one member pointer at a time: MemberOf<&CS::Resize, &ResizeGroup::Width>(s) is
  // s.Resize.Width, returned as a reference that the setters assign through.
  if constexpr (sizeof...(Rest) == 0) {
    return (record.*First);
  } else {
    return MemberOf<Rest...>(record.*First);
  }
}

template <class Record, auto... Path>
constexpr SettingField<Record> FlagField(std::string_view section, std::string_view key,
                                         bool resettable = true) {
  // The setter stores any non-zero number as on, so 5 becomes true.
  return {section, key, FieldKind::Flag, 0, kFlagMaximum, resettable,
          [](const Record& r) { return FlagNumber(MemberOf<Path...>(r)); },
          [](Record& r, int v) { MemberOf<Path...>(r) = v != 0; }};
}

template <class Record, auto... Path>
constexpr SettingField<Record> NumberField(std::string_view section, std::string_view key,
                                           FieldKind kind, int maximum) {
  return {section, key, kind, 0, maximum, true,
          [](const Record& r) { return MemberOf<Path...>(r); },
          [](Record& r, int v) { MemberOf<Path...>(r) = v; }};
}

template <auto... Path>
constexpr ConversionField TextField(std::string_view key, bool resettable = true) {
  // Text fields have no number view, and these null pointers are why every operation checks for
  // the Text kind first.
  return {kFileNames, key, FieldKind::Text, 0, 0, resettable, nullptr, nullptr,
          [](const CS& s) -> const std::string& { return MemberOf<Path...>(s); },
          [](CS& s, std::string v) { MemberOf<Path...>(s) = std::move(v); }};
}

// The slider holds an Image value to 0..200 and the file gets what the slider holds.
template <auto Member>
constexpr ConversionField PercentField(std::string_view key) {
  // A stored 250 is read back here as 200, while the setter keeps whatever it is given.
  return {kImage, key, FieldKind::Number, 0, kPercentMaximum, true,
          [](const CS& s) { return std::clamp(s.Image.*Member, 0, kPercentMaximum); },
          [](CS& s, int v) { s.Image.*Member = v; }};
}

// One byte of a colour reached through `Path`; `Shift` places it in the ColorRef.
template <unsigned Shift, auto... Path>
constexpr ConversionField ColourByteField(std::string_view section, std::string_view key) {
  // For a colour whose bytes from low to high are 0x33, 0x66 and 0x99, a Shift of 8 gives (colour
  // >> 8) & 0xFF = 0x66, or 102.
  return {section, key, FieldKind::ColourByte, 0, kByteMaximum, true,
          [](const CS& s) { return static_cast<int>((MemberOf<Path...>(s) >> Shift) & 0xFFu); },
          [](CS& s, int v) {
            ColorRef& colour = MemberOf<Path...>(s);
            // Clears the byte at Shift and puts the low 8 bits of v there, leaving the other bytes
            // as they are: v = 300 writes 44.
            colour = (colour & ~(ColorRef{0xFFu} << Shift)) | ((static_cast<ColorRef>(v) & 0xFFu) << Shift);
          }};
}

// The file's "DoCrop": 0 when crop is off, otherwise the anchor + 1. The anchor is kept while
// crop is off.
constexpr ConversionField CropChoiceField() {
  // Choice 2 turns crop on with anchor 1 (AnchorCenter); choice 0 turns it off and leaves the
  // anchor as it was.
  return {kResize, "DoCrop", FieldKind::CropChoice, 0, kCropChoiceLast, true,
          [](const CS& s) { return s.Resize.DoCrop ? s.Resize.CropAnchor + 1 : 0; },
          [](CS& s, int choice) {
            s.Resize.DoCrop = choice != 0;
            if (choice != 0) s.Resize.CropAnchor = choice - 1;
          }};
}

// Red is the lowest byte of a ColorRef, then green, then blue.
constexpr unsigned kRedShift = 0;
constexpr unsigned kGreenShift = 8;
constexpr unsigned kBlueShift = 16;

// The order here is the order the fields are written. Width and ColorR appear in more than one
// section and are told apart only by their section.
constexpr std::array kConversionFields = {
    FlagField<CS, &CS::Resize, &ResizeGroup::EnableResize>(kResize, "EnableResize"),
    FlagField<CS, &CS::Resize, &ResizeGroup::EnableWidth>(kResize, "EnableWidth"),
    NumberField<CS, &CS::Resize, &ResizeGroup::Width>(kResize, "Width", FieldKind::Number,
                                                      kResizeMaximum),
    FlagField<CS, &CS::Resize, &ResizeGroup::EnableHeight>(kResize, "EnableHeight"),
    NumberField<CS, &CS::Resize, &ResizeGroup::Height>(kResize, "Height", FieldKind::Number,
                                                       kResizeMaximum),
    FlagField<CS, &CS::Resize, &ResizeGroup::DoNothing>(kResize, "DoNothing"),
    CropChoiceField(),
    FlagField<CS, &CS::Resize, &ResizeGroup::DoStretch>(kResize, "DoStretch"),
    FlagField<CS, &CS::Resize, &ResizeGroup::Sharpen>(kResize, "Sharpen"),

    FlagField<CS, &CS::Border, &BorderGroup::EnableBorder>(kBorder, "EnableBorder"),
    NumberField<CS, &CS::Border, &BorderGroup::Width>(kBorder, "Width", FieldKind::Number,
                                                      kBorderMaximum),
    ColourByteField<kRedShift, &CS::Border, &BorderGroup::Color>(kBorder, "ColorR"),
    ColourByteField<kGreenShift, &CS::Border, &BorderGroup::Color>(kBorder, "ColorG"),
    ColourByteField<kBlueShift, &CS::Border, &BorderGroup::Color>(kBorder, "ColorB"),
    FlagField<CS, &CS::Border, &BorderGroup::ThreeD>(kBorder, "3d"),

    ColourByteField<kRedShift, &CS::Background>(kBackground, "ColorR"),
    ColourByteField<kGreenShift, &CS::Background>(kBackground, "ColorG"),
    ColourByteField<kBlueShift, &CS::Background>(kBackground, "ColorB"),

    PercentField<&ImageGroup::Hue>("Hue"),
    PercentField<&ImageGroup::Saturation>("Saturation"),
    PercentField<&ImageGroup::Lightness>("Lightness"),

    NumberField<CS, &CS::Rotate>(kRotate, "Rotate", FieldKind::ListIndex, kRotateLast),
    FlagField<CS, &CS::Upright>(kRotate, "Upright"),

    TextField<&CS::FileNames, &FileNamesGroup::Prefix>("Prefix"),
    NumberField<CS, &CS::FileNames, &FileNamesGroup::Name>(kFileNames, "Name", FieldKind::ListIndex,
                                                           kNameLast),
    TextField<&CS::FileNames, &FileNamesGroup::Suffix>("Suffix"),
    // The output folder and the explorer choice belong to the user's place, not to a preset:
    // neither Reset nor a file lacking them changes them.
    TextField<&CS::FileNames, &FileNamesGroup::Folder>("Folder", false),
    FlagField<CS, &CS::FileNames, &FileNamesGroup::ExploreFiles>(kFileNames, "ExploreFiles", false),
    FlagField<CS, &CS::FileNames, &FileNamesGroup::KeepFolders>(kFileNames, "KeepFolders"),
    NumberField<CS, &CS::FileNames, &FileNamesGroup::IndexDigits>(kFileNames, "IndexDigits", FieldKind::Number,
                                                                  kIndexDigitsMaximum),
    FlagField<CS, &CS::FileNames, &FileNamesGroup::KeepDate>(kFileNames, "KeepDate"),
};

// Every field here is in the JPEG section; Smooth shares Compress's maximum of 100.
constexpr std::array kJpegFields = {
    NumberField<JP, &JP::Compress>(kJpegSection, "Compress", FieldKind::Number, kJpegMaximum),
    // The key of an older meaning, kept: every settings file written so far stores the choice under it.
    FlagField<JP, &JP::OptimizeHuffman>(kJpegSection, "EnableProgress"),
    NumberField<JP, &JP::Smooth>(kJpegSection, "Smooth", FieldKind::Number, kJpegMaximum),
    NumberField<JP, &JP::MaxBytes>(kJpegSection, "MaxBytes", FieldKind::Number, kMaxBytesMaximum),
    NumberField<JP, &JP::Metadata>(kJpegSection, "Metadata", FieldKind::ListIndex, kMetadataLast),
    NumberField<JP, &JP::OutputFormat>(kJpegSection, "Format", FieldKind::ListIndex, kFormatLast),
};

template <class Record>
const SettingField<Record>* FindField(std::span<const SettingField<Record>> fields,
                                      std::string_view section, std::string_view key) {
  // A linear search that ignores letter case in both section and key; the first matching entry
  // wins.
  const auto found = std::ranges::find_if(fields, [&](const SettingField<Record>& field) {
    return EqualsIgnoringCase(field.section, section) && EqualsIgnoringCase(field.key, key);
  });
  return found == fields.end() ? nullptr : &*found;
}

// The number a field of a non-text kind takes for a stored number; nullopt when the number
// changes nothing ("DoCrop" outside 0..3).
template <class Record>
std::optional<int> InterpretStoredNumber(const SettingField<Record>& field, int number) {
  const bool inRange = number >= field.minimum && number <= field.maximum;
  switch (field.kind) {
    case FieldKind::Flag:
      // Any non-zero number is on: both 5 and -1 give 1.
      return FlagNumber(number != 0);
    case FieldKind::ListIndex:
      // An out-of-range index is stored as kNoListEntry, so a Rotate of 7 becomes -1 in the
      // record.
      return inRange ? number : kNoListEntry;
    case FieldKind::CropChoice:
      // An out-of-range choice gives nullopt, so the caller leaves both DoCrop and the anchor as
      // they were.
      return inRange ? std::optional<int>(number) : std::nullopt;
    case FieldKind::ColourByte:
      // Only the low byte counts: 300 gives 44 and -1 gives 255.
      return number & 0xFF;
    // Resize/Width 20000 becomes 10000, and -5 becomes 0.
    case FieldKind::Number:
      // Held to the box's range, as the box would hold it: what the panel shows is what is saved.
      return std::clamp(number, field.minimum, field.maximum);
    case FieldKind::Text:
      break;
  }
  // Text never arrives here from ApplyStoredText, which handles it before interpreting any number.
  return number;
}

// The whole text as a decimal integer; nullopt for anything else (blanks, signs other than a
// leading "-", trailing characters, overflow).
std::optional<int> ParseWholeInteger(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars accepts a leading '-' but not '+' or blanks, and it reports overflow as an error.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Also rejects empty text and any trailing characters: "12px" stops before the p.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

template <class Record>
std::string FieldName(const SettingField<Record>& field) {
  // Gives names such as "Resize/Width", as the error messages call the field.
  return std::string(field.section) + "/" + std::string(field.key);
}

template <class Record>
std::string RangeDescription(const SettingField<Record>& field) {
  // Every other kind, list indexes and the crop choice included, is described by its numeric
  // range.
  if (field.kind == FieldKind::Flag) return "0 or 1";
  return "a whole number from " + std::to_string(field.minimum) + " to " +
         std::to_string(field.maximum);
}

// The crop anchor is hidden from the number view while crop is off (as it is at reset), so its
// reset value has to be put in place on its own.
void ResetHiddenPart(const ConversionField& field, ConversionSettings& settings) {
  // Reset writes choice 0 through setNumber, which leaves the anchor alone, so without this line a
  // reset after cropping would keep the old anchor.
  if (field.kind == FieldKind::CropChoice) settings.Resize.CropAnchor = CS{}.Resize.CropAnchor;
}
// JPEG fields have nothing hidden from their number view.
void ResetHiddenPart(const JpegField&, JpegParameters&) {}

}  // namespace

// The spans view static arrays and stay valid for the whole run.
std::span<const ConversionField> ConversionSettingFields() { return kConversionFields; }

std::span<const JpegField> JpegSettingFields() { return kJpegFields; }

const ConversionField* FindConversionField(std::string_view section, std::string_view key) {
  return FindField(ConversionSettingFields(), section, key);
}

const JpegField* FindJpegField(std::string_view section, std::string_view key) {
  return FindField(JpegSettingFields(), section, key);
}

template <class Record>
std::string StoredText(const SettingField<Record>& field, const Record& record) {
  // Numbers go out in decimal through the number view, so Image values are written held to 0..200
  // and the crop as its choice from 0 to 3.
  if (field.kind == FieldKind::Text) return field.getText(record);
  return std::to_string(field.getNumber(record));
}

template <class Record>
void ApplyStoredText(const SettingField<Record>& field, Record& record, std::string_view text) {
  if (field.kind == FieldKind::Text) {
    field.setText(record, std::string(text));
    return;
  }
  // The text's leading number, as ReadLeadingInt reads it, is interpreted for the field's kind;
  // when that gives nullopt, the field keeps its value.
  if (const std::optional<int> number = InterpretStoredNumber(field, ReadLeadingInt(text))) {
    field.setNumber(record, *number);
  }
}

template <class Record>
bool ApplyUserValue(const SettingField<Record>& field, Record& record, std::string_view text,
                    std::string& error) {
  if (field.kind == FieldKind::Text) {
    // Text containing CR or LF is refused, since the field takes a single line.
    if (text.find_first_of("\r\n") != std::string_view::npos) {
      error = FieldName(field) + " takes a single line of text";
      return false;
    }
    field.setText(record, std::string(text));
    return true;
  }
  const std::optional<int> number = ParseWholeInteger(text);
  // Nothing is clamped here: for Resize/Width, 20000 is refused with "Resize/Width takes a whole
  // number from 0 to 10000, not "20000"". An out-of-range list index is refused too, rather than
  // made kNoListEntry.
  if (!number || *number < field.minimum || *number > field.maximum) {
    error = FieldName(field) + " takes " + RangeDescription(field) + ", not \"" + std::string(text) + "\"";
    return false;
  }
  // The value is already in range for its kind, so a flag gets 0 or 1, and a crop choice of 2
  // turns crop on with anchor 1.
  field.setNumber(record, *number);
  return true;
}

template <class Record>
void ResetField(const SettingField<Record>& field, Record& record) {
  // Folder and ExploreFiles are the fields that stop here.
  if (!field.resettable) return;
  // A default-constructed record holds the reset values.
  const Record resetValues{};
  if (field.kind == FieldKind::Text) {
    field.setText(record, field.getText(resetValues));
  } else {
    // Reads the reset record through the number view: 100 for each Image value and 0 for the crop
    // choice.
    field.setNumber(record, field.getNumber(resetValues));
  }
  ResetHiddenPart(field, record);
}

// The templates are defined only in this file, so callers can use them with these two record types
// alone.
template std::string StoredText(const ConversionField&, const ConversionSettings&);
template std::string StoredText(const JpegField&, const JpegParameters&);
template void ApplyStoredText(const ConversionField&, ConversionSettings&, std::string_view);
template void ApplyStoredText(const JpegField&, JpegParameters&, std::string_view);
template bool ApplyUserValue(const ConversionField&, ConversionSettings&, std::string_view,
                             std::string&);
template bool ApplyUserValue(const JpegField&, JpegParameters&, std::string_view, std::string&);
template void ResetField(const ConversionField&, ConversionSettings&);
template void ResetField(const JpegField&, JpegParameters&);

}  // namespace kolvane
