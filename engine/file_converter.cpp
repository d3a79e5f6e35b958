#include "engine/file_converter.h"

#include "engine/jpeg_writer.h"
#include "platform/atomic_file.h"

namespace kolvane {

FileOutcome TransformAndWrite(TransformPipeline& pipeline, const std::string& input, const std::string& output,
                              const JpegParameters& jpeg, std::string* unreadableReason) {
  // The input is read whole before anything is written, so converting a file onto itself is safe.
  if (!pipeline.LoadCurrentImage(input)) {
    if (unreadableReason) *unreadableReason = pipeline.LastLoadFailure();
    return FileOutcome::Unreadable;
  }
  const std::string bytes = EncodeJpeg(*pipeline.FinalImage(), jpeg);
  const WriteResult written = WriteFileAtomically(output, bytes);
  if (!written.ok) throw WriteError(written.error);
  return FileOutcome::Converted;
}

}  // namespace kolvane
