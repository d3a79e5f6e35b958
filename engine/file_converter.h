#pragma once
// Converting one file: load it through the pipeline at full size and write the final image as JPEG.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/transform_pipeline.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

// An output that could not be written; ends a run like an error of the image library.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class FileOutcome { Converted, Unreadable };

// Loads `input` as the pipeline's current image (previews must be off) and writes FinalImage to
// `output` as JPEG with `jpeg`, replacing an existing file only once the new one is complete.
// An input that cannot be read gives Unreadable and writes nothing. Errors of the image library
// while transforming, and WriteError, pass to the caller.
FileOutcome TransformAndWrite(TransformPipeline& pipeline, const std::string& input,
                              const std::string& output, const JpegParameters& jpeg,
                              std::string* unreadableReason = nullptr);

}  // namespace kolvane
