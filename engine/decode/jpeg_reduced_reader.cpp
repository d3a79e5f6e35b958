#include "engine/decode/jpeg_reduced_reader.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <vector>

#include "engine/decode/image_library.h"

namespace kolvane {

namespace {

// The library's reader gives up on a file of more scans than this: a crafted progressive file
// can otherwise keep a decoder busy almost for ever.
constexpr int kMaxScans = 1024;
constexpr unsigned kGreyComponents = 1;
constexpr unsigned kColourComponents = 3;

thread_local PreviewScansOnly* previewScans = nullptr;

// What libjpeg's callbacks reach through its client data.
struct DecodeState {
  std::jmp_buf jump;
  ReducedRead outcome = ReducedRead::LeftToLibrary;
  const KeepGoing* keepGoing = nullptr;
};

DecodeState& StateOf(j_common_ptr cinfo) { return *static_cast<DecodeState*>(cinfo->client_data); }

// Every way out of libjpeg is a long jump back to DecodeRows. These frames hold nothing to destroy.
[[noreturn]] void Leave(j_common_ptr cinfo, ReducedRead outcome) {
  DecodeState& state = StateOf(cinfo);
  state.outcome = outcome;
  std::longjmp(state.jump, 1);
}

[[noreturn]] void OnError(j_common_ptr cinfo) { Leave(cinfo, ReducedRead::LeftToLibrary); }

// A warning (level -1: corrupt data, a premature end) leaves the file to the library, which then
// decides what it gives; trace messages (0 and up) say nothing about the file.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) Leave(cinfo, ReducedRead::LeftToLibrary);
}

// Called while the scans are read in and for every call that reads rows.
void OnProgress(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number >= kMaxScans) {
    Leave(cinfo, ReducedRead::LeftToLibrary);
  }
  const KeepGoing* keepGoing = StateOf(cinfo).keepGoing;
  if (*keepGoing && !(*keepGoing)()) Leave(cinfo, ReducedRead::Abandoned);
}

// The colour models that decode to the library's grey or RGB samples as they are. CMYK and YCCK
// (with Adobe's inverted samples and their colour management) and unknown models are not taken.
bool IsGreyOrColour(const jpeg_decompress_struct& cinfo) {
  if (cinfo.data_precision != 8) return false;
  if (cinfo.num_components == kGreyComponents) {
    return cinfo.jpeg_color_space == JCS_GRAYSCALE && cinfo.out_color_space == JCS_GRAYSCALE;
  }
  return cinfo.num_components == kColourComponents &&
         (cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_RGB) &&
         cinfo.out_color_space == JCS_RGB;
}

// The library's reader with a size hint: the denominator is the whole number of times the hint
// fits into the picture on its tighter side, and libjpeg turns 1/denominator into the smallest
// scale M/8 that is at least as large.
void ChooseScaleAsTheLibrary(jpeg_decompress_struct& cinfo, Size size) {
  jpeg_calc_output_dimensions(&cinfo);
  double factor = cinfo.output_width / double(size.width);
  if (factor > cinfo.output_height / double(size.height)) factor = cinfo.output_height / double(size.height);
  cinfo.scale_num = 1;
  cinfo.scale_denom = static_cast<unsigned>(factor);
  jpeg_calc_output_dimensions(&cinfo);
}

// At 1/8 scale each block is its DC coefficient alone.
bool AtEighthScale(const jpeg_decompress_struct& cinfo) {
  constexpr unsigned kBlockSide = 8;
  return cinfo.output_width == (cinfo.image_width + kBlockSide - 1) / kBlockSide &&
         cinfo.output_height == (cinfo.image_height + kBlockSide - 1) / kBlockSide;
}

// Whether every component's DC coefficients have had their first scan (at whatever precision):
// all a picture at 1/8 scale is drawn from, as browsers show it.
bool DcIsIn(const jpeg_decompress_struct& cinfo) {
  for (int c = 0; c < cinfo.num_components; ++c) {
    if (cinfo.coef_bits[c][0] < 0) return false;
  }
  return true;
}

// In buffered-image mode: reads scans until the DC coefficients are in, or the file ends. True when
// scans are left unread. Asks the progress monitor as it goes, as a plain decode does.
bool ConsumeUntilDcIsIn(jpeg_decompress_struct& cinfo) {
  for (;;) {
    const int status = jpeg_consume_input(&cinfo);
    cinfo.progress->progress_monitor(reinterpret_cast<j_common_ptr>(&cinfo));
    if (status == JPEG_REACHED_EOI || status == JPEG_SUSPENDED) return false;
    if (status == JPEG_SCAN_COMPLETED && DcIsIn(cinfo)) return !jpeg_input_complete(&cinfo);
  }
}

// Decoded rows in the library's samples, handed to the reduced picture.
class RowConsumer {
 public:
  explicit RowConsumer(ReducedPicture& picture) : picture_(picture) {}

  // The buffer libjpeg decodes each row into.
  JSAMPROW Begin(Size decoded, unsigned components) {
    samples_.resize(std::size_t{decoded.width} * components);
    quanta_.resize(samples_.size());
    picture_.Begin(decoded, components);
    return samples_.data();
  }

  bool Take() {
    const JSAMPLE* __restrict in = samples_.data();
    Quantum16* __restrict out = quanta_.data();
    for (std::size_t i = 0; i < samples_.size(); ++i) out[i] = static_cast<Quantum16>(in[i] * kQuantumPerByte);
    return picture_.Push(quanta_);
  }

 private:
  ReducedPicture& picture_;
  std::vector<JSAMPLE> samples_;
  std::vector<Quantum16> quanta_;
};

// Every call into libjpeg is made here: its errors, its warnings and a stop come back to the
// setjmp below by a long jump, so no object with a destructor lives in this frame.
ReducedRead DecodeRows(jpeg_decompress_struct& cinfo, jpeg_progress_mgr& progress, std::string_view bytes, Size size,
                       RowConsumer& consumer) {
  DecodeState& state = StateOf(reinterpret_cast<j_common_ptr>(&cinfo));
  if (setjmp(state.jump)) return state.outcome;
  // Creating clears everything but the error manager and the client data.
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  // The library's limit on what one request of its own may take, as its reader hands it on.
  if (MagickCore::GetMaxMemoryRequest() != ~0UL) {
    cinfo.mem->max_memory_to_use = static_cast<long>(MagickCore::GetMaxMemoryRequest());
  }
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  if (!IsGreyOrColour(cinfo)) return ReducedRead::LeftToLibrary;
  // libjpeg's defaults are the library's: the accurate integer transform, fancy upsampling, block
  // smoothing of progressive scans, no quantising. Only the scale is chosen.
  ChooseScaleAsTheLibrary(cinfo, size);
  const Size decoded{cinfo.output_width, cinfo.output_height};
  // Its picture at the decoder's scale is what the library refuses when it is beyond its limits.
  if (decoded.width < size.width || decoded.height < size.height || !WithinImageLibraryLimits(decoded)) {
    return ReducedRead::LeftToLibrary;
  }
  JSAMPROW row = consumer.Begin(decoded, static_cast<unsigned>(cinfo.output_components));
  PreviewScansOnly* const scans = PreviewScansOnly::OnThisThread();
  if (scans && cinfo.progressive_mode && AtEighthScale(cinfo)) {
    cinfo.buffered_image = TRUE;
    jpeg_start_decompress(&cinfo);
    const bool partly = ConsumeUntilDcIsIn(cinfo);
    scans->NoteDecode(cinfo.input_scan_number, partly);
    jpeg_start_output(&cinfo, cinfo.input_scan_number);
    while (cinfo.output_scanline < cinfo.output_height) {
      if (jpeg_read_scanlines(&cinfo, &row, 1) != 1 || !consumer.Take()) return ReducedRead::LeftToLibrary;
    }
    // The scans not read are not wanted: destroying the decompressor ends it.
    if (!partly) jpeg_finish_output(&cinfo);
    return ReducedRead::Decoded;
  }
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1 || !consumer.Take()) return ReducedRead::LeftToLibrary;
  }
  jpeg_finish_decompress(&cinfo);
  if (scans && cinfo.progressive_mode) scans->NoteDecode(cinfo.input_scan_number, false);
  return ReducedRead::Decoded;
}

struct DecompressDeleter {
  jpeg_decompress_struct* cinfo;
  ~DecompressDeleter() { jpeg_destroy_decompress(cinfo); }
};

bool DescribedAsGreyOrColour(const Magick::Image& described) {
  const Magick::ColorspaceType model = described.colorSpace();
  return described.magick() == "JPEG" && (model == Magick::sRGBColorspace || model == Magick::GRAYColorspace);
}

}  // namespace

PreviewScansOnly::PreviewScansOnly() : outer_(previewScans) { previewScans = this; }

PreviewScansOnly::~PreviewScansOnly() { previewScans = outer_; }

PreviewScansOnly* PreviewScansOnly::OnThisThread() { return previewScans; }

void PreviewScansOnly::NoteDecode(int scansRead, bool partly) {
  scansRead_ = scansRead;
  partly_ = partly_ || partly;
}

bool CanDecodeJpegReduced(Size full, Size size) {
  return size.width > 0 && size.height > 0 && size.width < full.width && size.height < full.height;
}

ReducedRead DecodeJpegReduced(std::string_view bytes, const Magick::Image& described, Size size,
                              Magick::Image& into, const KeepGoing& keepGoing) {
  const Size full{static_cast<std::uint32_t>(described.columns()), static_cast<std::uint32_t>(described.rows())};
  // The library reads a fax's markers as Lab colour: its picture is not the decoder's.
  if (!CanDecodeJpegReduced(full, size) || !DescribedAsGreyOrColour(described)) return ReducedRead::LeftToLibrary;
  ReducedPicture picture(described, size);
  if (!picture) return ReducedRead::LeftToLibrary;

  DecodeState state;
  state.keepGoing = &keepGoing;
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  jpeg_decompress_struct cinfo{};
  cinfo.err = jpeg_std_error(&errors);
  errors.error_exit = OnError;
  errors.emit_message = OnMessage;
  progress.progress_monitor = OnProgress;
  cinfo.client_data = &state;
  const DecompressDeleter deleter{&cinfo};
  RowConsumer consumer(picture);
  const ReducedRead outcome = DecodeRows(cinfo, progress, bytes, size, consumer);
  if (outcome != ReducedRead::Decoded) return outcome;
  if (!picture.Finished()) return ReducedRead::LeftToLibrary;
  picture.MoveInto(into);
  return ReducedRead::Decoded;
}

}  // namespace kolvane
