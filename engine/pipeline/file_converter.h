#pragma once
// Converting one file to the bytes of its output file in memory (JPEG, or the output format the
// parameters choose): load it (decoded reduced where its format allows), run the transforms,
// encode. Writing is the run's business, so that it happens in run order.

#include <functional>
#include <optional>
#include <string>

#include "settings/conversion_settings.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

struct RunDecode;

struct ConvertedJpeg {
  enum class Status { Ready, Unreadable, Failed };
  Status status = Status::Failed;
  std::string bytes;   // the output file, when Ready
  std::string reason;  // why not, otherwise: the input cannot be read, or an error of the library
  // Ready, from a file that ends early or is damaged: why the picture may be incomplete. The
  // picture is converted all the same (it may be all the user has) and reported with this.
  std::string damage;
  // Ready: the quality the file was encoded at, lowered from the set one to keep within the size
  // limit.
  int quality = 0;
  // Ready, when not even the lowest quality keeps within the size limit: how far over the file is.
  // The smallest file is given and counts as converted.
  std::string overSizeLimit;
};

// Never throws for the file's sake: every error of the library becomes Failed with its text.
ConvertedJpeg ConvertToJpeg(const std::string& input, const ConversionSettings& settings,
                            const JpegParameters& jpeg);

// The same conversion, for a result that may stop being wanted: `abandon` is asked while the file
// is read reduced, between the steps and while the library works on one, and before the encoding.
// Nullopt once it says yes. Must be cheap and safe to call from the library's threads.
std::optional<ConvertedJpeg> ConvertToJpegUnlessAbandoned(const std::string& input,
                                                          const ConversionSettings& settings,
                                                          const JpegParameters& jpeg,
                                                          const std::function<bool()>& abandon);

// The same conversion from a picture already read as a run reads it (see
// TransformPipeline::CurrentImageAsRunReadsIt): only the transforms and the encoding remain.
std::optional<ConvertedJpeg> ConvertDecodedUnlessAbandoned(RunDecode decoded, const ConversionSettings& settings,
                                                           const JpegParameters& jpeg,
                                                           const std::function<bool()>& abandon);

}  // namespace kolvane
