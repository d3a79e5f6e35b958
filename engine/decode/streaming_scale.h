#pragma once
// The image library's plain scale (ScaleImage: a box average with fractional weights) computed
// while the source arrives row by row, so that a decoder never holds the whole picture. The result
// is the library's, sample for sample: the same weights, the same order of additions, the same
// premultiplying by alpha and the same rounding.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/decode/geometry.h"

namespace kolvane {

// A sample as the library holds it (16 bits: an 8-bit sample s is s * kQuantumPerByte).
using Quantum16 = std::uint16_t;
inline constexpr unsigned kQuantumPerByte = 257;

class StreamingScale {
 public:
  // A row of the reduced picture, in the layout of the source rows.
  using RowSink = std::function<bool(std::uint32_t y, std::span<const Quantum16> row)>;

  // Rows are `colourLanes` samples a pixel (1 for grey, 3 for red, green, blue), followed, when
  // `matte`, by the library's opacity (0 is opaque). Only reductions: `to` no larger than `from`
  // on either side, neither side 0 (a side kept as it is passes its samples through unchanged, as
  // in the library).
  StreamingScale(Size from, Size to, unsigned colourLanes, bool matte, RowSink sink);

  // Takes the next source row (from.width pixels). Each reduced row is handed to the sink as soon
  // as it is complete. False when the sink refused a row, or the row has the wrong length.
  bool Push(std::span<const Quantum16> row);
  // The same for a row of 8-bit samples as a decoder gives them: the colour lanes and, when the
  // picture has a matte, its alpha (255 opaque) in place of the opacity. The result is Push's of
  // the samples times kQuantumPerByte and an opacity of the range less the alpha's, with no such
  // row made on the way.
  bool Push(std::span<const std::uint8_t> row);

  // Every reduced row went to the sink.
  bool Finished() const { return rowsOut_ == to_.height; }

 private:
  enum class Waiting { Nothing, RowToAdd, RowToFinishWith };

  template <class Sample>
  bool Take(std::span<const Sample> row);
  bool Advance();
  template <class Sample>
  void Load(std::span<const Sample> row);
  void AddWholeRow();
  template <class Sample>
  void LoadAndAdd(std::span<const Sample> row);
  void WholeRowAdded();
  bool FinishOutputRow();
  void ScaleAcross();
  bool Deliver();
  template <class Function>
  void WithLayout(Function&& function) const;

  Size from_;
  Size to_;
  unsigned lanes_;
  bool matte_;
  RowSink sink_;

  // The library's names: x_vector, y_vector, scanline and scale_scanline, in doubles.
  std::vector<double> source_;
  std::vector<double> sum_;
  std::vector<double> column_;
  std::vector<double> reduced_;
  std::vector<Quantum16> out_;

  double rowShare_;   // scale.y
  double rowSpan_ = 1.0;  // span.y
  bool needRow_ = true;   // next_row
  std::uint32_t rowsIn_ = 0;
  std::uint32_t rowsOut_ = 0;
  Waiting waiting_ = Waiting::Nothing;
};

}  // namespace kolvane
