#pragma once
// Every stored setting declared once: its section, key, kind and range. The settings files,
// the reset and the command line's overrides are all driven from these tables; the reset
// values are the default member values of the records.

#include <span>
#include <string>
#include <string_view>

#include "settings/conversion_settings.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

enum class FieldKind {
  Flag,        // 0 or 1; a stored non-zero number reads as on
  Number,      // signed 32-bit integer within minimum..maximum
  ListIndex,   // index of a list entry; outside minimum..maximum reads as kNoListEntry
  Text,        // single-line text
  CropChoice,  // "DoCrop": 0 = off, 1..3 = on with anchor value - 1; other numbers change nothing
  ColourByte,  // one byte of a ColorRef; the low 8 bits of a stored number
};

template <class Record>
struct SettingField {
  std::string_view section;
  std::string_view key;
  FieldKind kind;
  // Range the panel and the command line enforce. The file reader holds a Number to it, reads a
  // list index outside it as no entry and ignores a crop choice outside it.
  int minimum;
  int maximum;
  bool resettable;  // false: Reset and a missing key leave the value as it is
  // Number view of every kind but Text: getNumber gives what is written (Image values held to
  // 0..200 as the slider holds them); setNumber takes a value already interpreted for the kind.
  int (*getNumber)(const Record&) = nullptr;
  void (*setNumber)(Record&, int) = nullptr;
  // Text view, Text kind only.
  const std::string& (*getText)(const Record&) = nullptr;
  void (*setText)(Record&, std::string) = nullptr;
};

using ConversionField = SettingField<ConversionSettings>;
using JpegField = SettingField<JpegParameters>;

// In the order the settings file is written.
std::span<const ConversionField> ConversionSettingFields();
// Section "JPEG", in the order it is written.
std::span<const JpegField> JpegSettingFields();

inline constexpr std::string_view kMarkerSection = "Resize";
inline constexpr std::string_view kMarkerKey = "EnableResize";
inline constexpr std::string_view kJpegSection = "JPEG";

// Finds a field by section and key, ignoring letter case; nullptr when there is none.
const ConversionField* FindConversionField(std::string_view section, std::string_view key);
const JpegField* FindJpegField(std::string_view section, std::string_view key);

// The text a field is stored as ("%i" for numbers).
template <class Record>
std::string StoredText(const SettingField<Record>& field, const Record& record);

// Applies a value as a settings file holds it: numbers read as StrToIntA reads them.
template <class Record>
void ApplyStoredText(const SettingField<Record>& field, Record& record, std::string_view text);

// Applies a value given by a user (the command line): the whole text must be a number within
// the field's range (a single line for text fields). Returns false and sets `error` otherwise.
template <class Record>
bool ApplyUserValue(const SettingField<Record>& field, Record& record, std::string_view text,
                    std::string& error);

// Puts the field's reset value in place (fields that are not resettable are left alone).
template <class Record>
void ResetField(const SettingField<Record>& field, Record& record);

}  // namespace kolvane
