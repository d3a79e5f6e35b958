#include "engine/decode/streaming_scale.h"

#include <cmath>

namespace kolvane {

namespace {

// The library's constants at 16 bits a sample; the arithmetic below is its own, operation for
// operation, so that every double comes out the same.
constexpr double kQuantumRange = 65535.0;
constexpr double kQuantumScale = 1.0 / kQuantumRange;
constexpr double kEpsilon = 1.0e-12;

double PerceptibleReciprocal(double x) {
  const double sign = x < 0.0 ? -1.0 : 1.0;
  // One division either way (sign / kEpsilon is 1 / (sign * kEpsilon) exactly), so that it vectorises.
  return 1.0 / (sign * x >= kEpsilon ? x : sign * kEpsilon);
}

// The library's rounding to a sample: 0 at or below 0 (and for NaN), the range's top at or above
// it, else value + 0.5 truncated. Written without branches, so that a row's loop vectorises: the
// comparisons are false for NaN.
Quantum16 ClampToQuantum(double value) {
  double rounded = value + 0.5;
  rounded = rounded > 0.5 ? rounded : 0.0;
  rounded = rounded < kQuantumRange ? rounded : kQuantumRange;
  return static_cast<Quantum16>(rounded);
}


// A sample as the library holds it, from either kind of row.
int QuantumOf(Quantum16 sample) { return sample; }
int QuantumOf(std::uint8_t sample) { return sample * static_cast<int>(kQuantumPerByte); }

// The library's opacity (0 opaque) and alpha (the range less the opacity) of a row's last lane: a
// 16-bit row holds the opacity, an 8-bit one the alpha.
int OpacityOf(Quantum16 opacity) { return opacity; }
int OpacityOf(std::uint8_t alpha) { return static_cast<int>(kQuantumRange) - QuantumOf(alpha); }
int AlphaOf(Quantum16 opacity) { return static_cast<int>(kQuantumRange) - opacity; }
int AlphaOf(std::uint8_t alpha) { return QuantumOf(alpha); }

// The row's x_vector, sample by sample: `use(i, value)` takes each in turn. Colour is
// premultiplied by alpha when the picture has a matte.
template <unsigned ColourLanes, bool Matte, class Sample, class Use>
void ForEachLoaded(const Sample* __restrict in, std::uint32_t width, Use&& use) {
  constexpr unsigned kLanes = ColourLanes + Matte;
  if constexpr (!Matte) {
    for (std::size_t i = 0; i < std::size_t{width} * kLanes; ++i) use(i, double(QuantumOf(in[i])));
    return;
  }
  for (std::size_t column = 0, i = 0; column < width; ++column, in += kLanes, i += kLanes) {
    const double alpha = kQuantumScale * AlphaOf(in[ColourLanes]);
#pragma GCC unroll 3
    for (unsigned lane = 0; lane < ColourLanes; ++lane) use(i + lane, alpha * QuantumOf(in[lane]));
    use(i + ColourLanes, double(OpacityOf(in[ColourLanes])));
  }
}

// The library's walk along a row: each source pixel is shared out between the reduced pixels it
// overlaps, in the library's order of additions.
template <unsigned Lanes>
void ScaleRowAcross(const double* s, std::uint32_t fromWidth, double* reduced, std::uint32_t toWidth) {
  const double columnShare = double(toWidth) / double(fromWidth);
  double pixel[Lanes] = {};
  auto add = [&](double weight, const double* source) {
    for (unsigned lane = 0; lane < Lanes; ++lane) pixel[lane] += weight * source[lane];
  };
  auto store = [&](std::size_t t) {
    if (t >= toWidth) return;
    for (unsigned lane = 0; lane < Lanes; ++lane) reduced[t * Lanes + lane] = pixel[lane];
  };
  auto clear = [&] {
    for (unsigned lane = 0; lane < Lanes; ++lane) pixel[lane] = 0.0;
  };
  bool nextColumn = false;
  double span = 1.0;
  std::size_t t = 0;
  for (std::uint32_t x = 0; x < fromWidth; ++x, s += Lanes) {
    double share = columnShare;
    while (share >= span) {
      if (nextColumn) {
        clear();
        ++t;
      }
      add(span, s);
      store(t);
      share -= span;
      span = 1.0;
      nextColumn = true;
    }
    if (share > 0) {
      if (nextColumn) {
        clear();
        nextColumn = false;
        ++t;
      }
      add(share, s);
      span -= share;
    }
  }
  if (span > 0) add(span, s - Lanes);
  if (!nextColumn) store(t);
}

// Back to samples: the colour divided by the pixel's alpha again (in place), then rounded.
template <unsigned ColourLanes, bool Matte>
void DeliverRow(double* t, Quantum16* q, std::uint32_t width) {
  constexpr unsigned kLanes = ColourLanes + Matte;
  // The library multiplies by the reciprocal of an alpha of 1 without a matte: the value itself.
  if constexpr (Matte) {
    for (double* pixel = t; pixel < t + std::size_t{width} * kLanes; pixel += kLanes) {
      const double alpha = PerceptibleReciprocal(kQuantumScale * (kQuantumRange - pixel[ColourLanes]));
#pragma GCC unroll 3
      for (unsigned lane = 0; lane < ColourLanes; ++lane) pixel[lane] *= alpha;
    }
  }
  // Rounded in one flat loop, which vectorises.
  for (std::size_t i = 0; i < std::size_t{width} * kLanes; ++i) q[i] = ClampToQuantum(t[i]);
}

}  // namespace

// The row functions are made for each layout, so that their loops over a pixel's samples unroll.
template <class Function>
void StreamingScale::WithLayout(Function&& function) const {
  const bool grey = lanes_ - matte_ == 1;
  if (grey && !matte_) function.template operator()<1, false>();
  if (grey && matte_) function.template operator()<1, true>();
  if (!grey && !matte_) function.template operator()<3, false>();
  if (!grey && matte_) function.template operator()<3, true>();
}

StreamingScale::StreamingScale(Size from, Size to, unsigned colourLanes, bool matte, RowSink sink)
    : from_(from),
      to_(to),
      lanes_(colourLanes + (matte ? 1 : 0)),
      matte_(matte),
      sink_(std::move(sink)),
      source_(std::size_t{from.width} * lanes_),
      sum_(source_.size(), 0.0),
      column_(source_.size()),
      reduced_(std::size_t{to.width} * lanes_),
      out_(reduced_.size()),
      rowShare_(double(to.height) / double(from.height)) {
  Advance();
}

bool StreamingScale::Push(std::span<const Quantum16> row) { return Take(row); }

bool StreamingScale::Push(std::span<const std::uint8_t> row) { return Take(row); }

template <class Sample>
bool StreamingScale::Take(std::span<const Sample> row) {
  if (row.size() != source_.size()) return false;
  // Rows below the last one the library's loop reads do not count.
  if (waiting_ == Waiting::Nothing) return true;
  const Waiting was = waiting_;
  waiting_ = Waiting::Nothing;
  if (was == Waiting::RowToAdd && rowsIn_ + 1 < from_.height) {
    // The next step takes a new row: this one is added as it is loaded, and not kept.
    LoadAndAdd(row);
  } else if (was == Waiting::RowToAdd) {
    Load(row);
    AddWholeRow();
  } else {
    Load(row);
    needRow_ = false;
    if (!FinishOutputRow()) return false;
  }
  return Advance();
}

// The library's loop over the reduced rows, run until it reads its next source row. Once every
// source row has been read it goes on with the last one, as the library does.
bool StreamingScale::Advance() {
  while (!Finished()) {
    if (rowShare_ < rowSpan_) {
      if (needRow_ && rowsIn_ < from_.height) {
        waiting_ = Waiting::RowToAdd;
        return true;
      }
      AddWholeRow();
      continue;
    }
    if (needRow_ && rowsIn_ < from_.height) {
      waiting_ = Waiting::RowToFinishWith;
      return true;
    }
    if (!FinishOutputRow()) return false;
  }
  return true;
}

// x_vector: the row with its colour premultiplied by alpha when the picture has a matte.
template <class Sample>
void StreamingScale::Load(std::span<const Sample> row) {
  ++rowsIn_;
  double* __restrict x = source_.data();
  WithLayout([&]<unsigned ColourLanes, bool Matte> {
    ForEachLoaded<ColourLanes, Matte>(row.data(), from_.width, [x](std::size_t i, double value) { x[i] = value; });
  });
}

// The part of the source row inside the reduced row: y_vector += scale.y * x_vector.
void StreamingScale::AddWholeRow() {
  const double share = rowShare_;
  double* __restrict sum = sum_.data();
  const double* __restrict x = source_.data();
  for (std::size_t i = 0; i < sum_.size(); ++i) sum[i] += share * x[i];
  WholeRowAdded();
}

// Load and AddWholeRow at once, for a row that is not read again.
template <class Sample>
void StreamingScale::LoadAndAdd(std::span<const Sample> row) {
  ++rowsIn_;
  const double share = rowShare_;
  double* __restrict sum = sum_.data();
  WithLayout([&]<unsigned ColourLanes, bool Matte> {
    ForEachLoaded<ColourLanes, Matte>(row.data(), from_.width,
                                      [sum, share](std::size_t i, double value) { sum[i] += share * value; });
  });
  WholeRowAdded();
}

void StreamingScale::WholeRowAdded() {
  rowSpan_ -= rowShare_;
  rowShare_ = double(to_.height) / double(from_.height);
  needRow_ = true;
}

// The rest of the reduced row comes from the current source row: scanline = y_vector + span.y *
// x_vector; then it is reduced across and delivered.
bool StreamingScale::FinishOutputRow() {
  const double span = rowSpan_;
  double* __restrict sum = sum_.data();
  double* __restrict column = column_.data();
  const double* __restrict x = source_.data();
  for (std::size_t i = 0; i < sum_.size(); ++i) {
    column[i] = sum[i] + span * x[i];
    sum[i] = 0.0;
  }
  rowShare_ -= rowSpan_;
  if (rowShare_ <= 0) {
    rowShare_ = double(to_.height) / double(from_.height);
    needRow_ = true;
  }
  rowSpan_ = 1.0;
  ScaleAcross();
  return Deliver();
}

void StreamingScale::ScaleAcross() {
  WithLayout([&]<unsigned ColourLanes, bool Matte> {
    ScaleRowAcross<ColourLanes + Matte>(column_.data(), from_.width, reduced_.data(), to_.width);
  });
}

bool StreamingScale::Deliver() {
  WithLayout([&]<unsigned ColourLanes, bool Matte> {
    DeliverRow<ColourLanes, Matte>(reduced_.data(), out_.data(), to_.width);
  });
  return sink_(rowsOut_++, out_);
}

}  // namespace kolvane
