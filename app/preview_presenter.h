#pragma once
// The preview box's side of the preview: asks the loader for pictures, draws the newest one, shows
// that a slow one is coming and that a file cannot be read. Lives on the user-interface thread;
// the loader's answers reach it as queued calls, and an answer that was overtaken is dropped.
//
// The box's tooltip tells what the focused file will become: the output file, the picture's size
// (from the picture's full size, known once it is drawn) and the JPEG's size in bytes. The bytes
// come from converting the file in the background, given up whenever the preview is asked for
// again, so it never holds the preview back. When the preview was made from the picture as a run
// reads it, the conversion starts from that picture a moment after the preview is drawn, and costs
// little more than an encoding; otherwise it reads the file again, which waits until the tooltip
// is first asked for.

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

#include "engine/preview/jpeg_size_forecaster.h"
#include "engine/preview/output_forecast.h"
#include "engine/preview/preview_loader.h"
#include "settings/jpeg_parameters.h"

class QImage;
class QLabel;

namespace kolvane {

// The byte size is worked out once the preview has stayed unchanged this long, so that dragging a
// slider does not start a conversion at every step.
inline constexpr int kByteForecastDelayMs = 250;

class PreviewPresenter : public QObject, private PreviewListener {
  Q_OBJECT
 public:
  explicit PreviewPresenter(QLabel* box, QObject* parent = nullptr);
  ~PreviewPresenter() override;

  // The focused file: read it and draw its preview with `settings`.
  void Focus(const std::string& path, const ConversionSettings& settings);
  // A setting changed: redraw from the stage it affects.
  void Rerun(PipelineStage from, const ConversionSettings& settings);
  // The settings (the naming too), the JPEG parameters or the browsed folder may have changed:
  // the tooltip follows. The preview itself is asked for by Focus and Rerun.
  void OutputTermsChanged(const ConversionSettings& settings, const JpegParameters& jpeg,
                          const std::string& browsedFolder);
  // While held (a conversion run uses the processors and the memory), no byte size is worked out.
  void HoldByteForecasts(bool held);

  // A picture of the focused file is loaded, as the newest answer said.
  bool HasPicture() const { return hasPicture_; }
  // A request has not been answered yet.
  bool Waiting() const { return answered_ != loader_->Newest(); }
  // Client size of the preview box, in pixels.
  Size BoxSize() const;

  // What the tooltip tells of the focused file's output; nullopt until its preview is drawn.
  std::optional<OutputForecast> Forecast() const;
  // A byte size is being worked out, or is about to be.
  bool ByteForecastUnderWay() const {
    return forecastDelay_.isActive() || (!bytes_ && forecastRequested_ != 0 && forecastRequested_ == forecaster_->Newest());
  }
  // The JPEG's size for the settings as they stand, once known.
  std::optional<JpegSizeForecast> ByteForecast() const { return bytes_; }

 signals:
  // The newest request was answered; `loaded` tells whether the focused file's picture is loaded.
  void Answered(bool loaded);
  // A preview of `path` was drawn in the box.
  void Drawn(const QString& path);
  // The box shows that `path` cannot be read.
  void ShownUnreadable(const QString& path);
  // The tooltip gives the JPEG's size (or why there is none) for the settings as they stand.
  void BytesForecast();

 private:
  // On the loader's thread.
  void PreviewFinished(const PreviewOutcome& outcome) override;
  void Apply(std::uint64_t generation, PreviewOutcome::Kind kind, const QString& path, const QString& reason,
             bool loaded, Size fullSize, const QImage& picture, std::optional<RunDecode> runDecode);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void Requested();
  void ShowBusy();
  void EndBusy();
  void DrawPreview(const QImage& picture);
  void ShowUnreadable(const QString& path, const QString& reason);

  // Keeps the terms; a byte size worked out for other terms is dropped.
  void TakeTerms(const ConversionSettings& settings, const JpegParameters& jpeg);
  // The picture the preview was made from, when a run with the settings as they stand reads it so.
  std::optional<RunDecode> DecodeForRun() const;
  void ForecastBytesSoon();
  void StartByteForecast();
  void ApplyByteForecast(const JpegSizeForecast& forecast);
  void ShowForecast();
  void SetTip(const QString& text);

  QLabel* box_;
  QTimer busyDelay_;
  QPixmap shown_;  // what the box shows, without the busy mark
  bool hasPicture_ = false;
  bool busyShown_ = false;
  std::uint64_t answered_ = 0;

  std::string focused_;
  std::optional<Size> fullSize_;  // of the focused file's picture, once drawn
  ConversionSettings settings_;
  JpegParameters jpeg_;
  std::string browsedFolder_;
  std::optional<JpegSizeForecast> bytes_;  // for the terms above
  ConversionSettings requested_;           // of the newest preview request
  std::optional<RunDecode> runDecode_;     // from the newest preview drawn, made with `runDecodeFor_`
  ConversionSettings runDecodeFor_;
  bool tipAsked_ = false;
  std::uint64_t forecastRequested_ = 0;    // the generation of the last byte-size request                  // the tooltip was asked for since the focus
  bool forecastsHeld_ = false;
  QTimer forecastDelay_;

  // Last: their threads may call back until they are gone.
  std::unique_ptr<JpegSizeForecaster> forecaster_;
  std::unique_ptr<PreviewLoader> loader_;
};

}  // namespace kolvane
