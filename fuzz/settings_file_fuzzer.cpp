// Settings files are outside input: a user loads any file as settings. Checks that the profile
// reader and the settings reader take any bytes, and that what they read survives being written
// back: a value read, written and read again is the same value.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "platform/profile_file.h"
#include "settings/settings_fields.h"
#include "settings/settings_file.h"

namespace {

using kolvane::ProfileFile;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "round trip broken: %s\n", what.c_str());
  std::abort();
}

struct Name {
  std::string section;
  std::string key;
};

// The names of the settings files, plus a few free ones the fuzzer can learn to write.
const std::vector<Name>& Names() {
  static const std::vector<Name> names = [] {
    std::vector<Name> list;
    for (const auto& field : kolvane::ConversionSettingFields()) {
      list.push_back({std::string(field.section), std::string(field.key)});
    }
    for (const auto& field : kolvane::JpegSettingFields()) {
      list.push_back({std::string(field.section), std::string(field.key)});
    }
    list.push_back({"a", "b"});
    list.push_back({"", "k"});
    return list;
  }();
  return names;
}

std::vector<std::optional<std::string>> ReadAll(const ProfileFile& file) {
  std::vector<std::optional<std::string>> values;
  for (const Name& name : Names()) values.push_back(file.Get(name.section, name.key));
  return values;
}

void CheckProfileRoundTrip(const std::string& text) {
  const ProfileFile original(text);
  const std::vector<std::optional<std::string>> values = ReadAll(original);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!values[i]) continue;
    const Name& name = Names()[i];
    // Writing back what was read changes nothing.
    ProfileFile same(text);
    same.Set(name.section, name.key, *values[i]);
    if (same.Text() != text) Fail("rewriting [" + name.section + "] " + name.key + " changed the file");
    // Written into a new file, it reads the same.
    ProfileFile fresh;
    fresh.Set(name.section, name.key, *values[i]);
    if (fresh.Get(name.section, name.key) != values[i]) {
      Fail("[" + name.section + "] " + name.key + " reads differently in a new file");
    }
  }
  // Writing one key (with the first value the file holds) leaves every other key reading as before.
  const auto firstValue = std::find_if(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
  if (firstValue == values.end()) return;
  for (std::size_t target = 0; target < values.size(); ++target) {
    ProfileFile changed(text);
    changed.Set(Names()[target].section, Names()[target].key, **firstValue);
    const std::vector<std::optional<std::string>> after = ReadAll(changed);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::optional<std::string>& expected = i == target ? *firstValue : values[i];
      if (after[i] != expected) {
        Fail("writing [" + Names()[target].section + "] " + Names()[target].key + " made [" +
             Names()[i].section + "] " + Names()[i].key + " read differently");
      }
    }
  }
}

// Every stored text of the record, in field order: what a save writes.
template <class Record, class Fields>
std::vector<std::string> StoredTexts(const Fields& fields, const Record& record) {
  std::vector<std::string> texts;
  for (const auto& field : fields) texts.push_back(kolvane::StoredText(field, record));
  return texts;
}

template <class Fields>
void CompareStored(const Fields& fields, const std::vector<std::string>& first,
                   const std::vector<std::string>& second) {
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i] != second[i]) {
      Fail("[" + std::string(fields[i].section) + "] " + std::string(fields[i].key) + " read \"" + first[i] +
           "\", after saving \"" + second[i] + "\"");
    }
  }
}

void CheckSettingsRoundTrip(const std::uint8_t* data, std::size_t size) {
  const auto input = kolvane::fuzz::WriteScratchFile("input.atg", data, size);
  const auto saved = kolvane::fuzz::ScratchFolder() / "saved.atg";

  kolvane::ConversionSettings first;
  if (kolvane::LoadSettings(input, first) == kolvane::SettingsLoadResult::Loaded) {
    // Saved over the file it came from, so that the file's other lines stay around the values.
    if (!kolvane::SaveSettings(input, first)) Fail("cannot save settings");
    kolvane::ConversionSettings second;
    if (kolvane::LoadSettings(input, second) != kolvane::SettingsLoadResult::Loaded) {
      Fail("saved settings unreadable");
    }
    const auto fields = kolvane::ConversionSettingFields();
    CompareStored(fields, StoredTexts(fields, first), StoredTexts(fields, second));
  }

  kolvane::fuzz::WriteScratchFile("input.atg", data, size);
  if (const auto first = kolvane::LoadJpegSettings(input)) {
    std::filesystem::remove(saved);
    if (!kolvane::SaveJpegSettings(saved, *first)) Fail("cannot save JPEG settings");
    const auto second = kolvane::LoadJpegSettings(saved);
    if (!second) Fail("saved JPEG settings unreadable");
    const auto fields = kolvane::JpegSettingFields();
    CompareStored(fields, StoredTexts(fields, *first), StoredTexts(fields, *second));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckProfileRoundTrip(std::string(reinterpret_cast<const char*>(data), size));
  CheckSettingsRoundTrip(data, size);
  return 0;
}
