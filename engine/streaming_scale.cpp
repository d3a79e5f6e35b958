#include "engine/streaming_scale.h"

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
  return sign * x >= kEpsilon ? 1.0 / x : sign / kEpsilon;
}

Quantum16 ClampToQuantum(double value) {
  if (std::isnan(value) || value <= 0.0) return 0;
  if (value >= kQuantumRange) return static_cast<Quantum16>(kQuantumRange);
  return static_cast<Quantum16>(value + 0.5);
}

}  // namespace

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

bool StreamingScale::Push(std::span<const Quantum16> row) {
  // Rows below the last one the library's loop reads do not count.
  if (waiting_ == Waiting::Nothing || row.size() < source_.size()) return true;
  Load(row);
  const Waiting was = waiting_;
  waiting_ = Waiting::Nothing;
  if (was == Waiting::RowToAdd) {
    AddWholeRow();
  } else {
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
void StreamingScale::Load(std::span<const Quantum16> row) {
  ++rowsIn_;
  const std::size_t colourLanes = lanes_ - (matte_ ? 1 : 0);
  const Quantum16* in = row.data();
  double* x = source_.data();
  if (!matte_) {
    for (std::size_t i = 0; i < source_.size(); ++i) x[i] = in[i];
    return;
  }
  for (std::uint32_t column = 0; column < from_.width; ++column, in += lanes_, x += lanes_) {
    const Quantum16 opacity = in[colourLanes];
    const double alpha = kQuantumScale * static_cast<int>(static_cast<int>(kQuantumRange) - opacity);
    for (std::size_t lane = 0; lane < colourLanes; ++lane) x[lane] = alpha * in[lane];
    x[colourLanes] = opacity;
  }
}

// The part of the source row inside the reduced row: y_vector += scale.y * x_vector.
void StreamingScale::AddWholeRow() {
  const double share = rowShare_;
  double* __restrict sum = sum_.data();
  const double* __restrict x = source_.data();
  for (std::size_t i = 0; i < sum_.size(); ++i) sum[i] += share * x[i];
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

// The library's walk along the row: each source pixel is shared out between the reduced pixels it
// overlaps, in the library's order of additions.
void StreamingScale::ScaleAcross() {
  const double columnShare = double(to_.width) / double(from_.width);
  double pixel[4] = {0.0, 0.0, 0.0, 0.0};
  auto clear = [&] {
    for (unsigned lane = 0; lane < lanes_; ++lane) pixel[lane] = 0.0;
  };
  auto add = [&](double weight, const double* s) {
    for (unsigned lane = 0; lane < lanes_; ++lane) pixel[lane] += weight * s[lane];
  };
  auto store = [&](std::size_t t) {
    if (t >= to_.width) return;
    for (unsigned lane = 0; lane < lanes_; ++lane) reduced_[t * lanes_ + lane] = pixel[lane];
  };
  bool nextColumn = false;
  double span = 1.0;
  std::size_t t = 0;
  const double* s = column_.data();
  for (std::uint32_t x = 0; x < from_.width; ++x, s += lanes_) {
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
  if (span > 0) add(span, s - lanes_);
  if (!nextColumn) store(t);
}

// Back to samples: the colour divided by the pixel's alpha again, then rounded.
bool StreamingScale::Deliver() {
  const std::size_t colourLanes = lanes_ - (matte_ ? 1 : 0);
  const double* t = reduced_.data();
  Quantum16* q = out_.data();
  for (std::uint32_t x = 0; x < to_.width; ++x, t += lanes_, q += lanes_) {
    double alpha = 1.0;
    if (matte_) alpha = kQuantumScale * (kQuantumRange - t[colourLanes]);
    alpha = PerceptibleReciprocal(alpha);
    for (std::size_t lane = 0; lane < colourLanes; ++lane) q[lane] = ClampToQuantum(alpha * t[lane]);
    if (matte_) q[colourLanes] = ClampToQuantum(t[colourLanes]);
  }
  return sink_(rowsOut_++, out_);
}

}  // namespace kolvane
