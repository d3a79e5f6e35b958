#include "app/preview_presenter.h"

#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include <filesystem>

#include "app/preview_renderer.h"
#include "engine/run/path_display.h"
#include "platform/ui/byte_text.h"

namespace kolvane {

namespace {

// A preview that comes within this time shows no busy mark, so quick ones do not flicker.
constexpr int kBusyDelayMs = 150;
// The busy mark lays the box's colour over the picture at this opacity.
constexpr double kBusyWashOpacity = 0.75;
// The output folder is shortened in the middle beyond this many characters.
constexpr std::size_t kTooltipFolderLimit = 60;
constexpr int kSizeDecimals = 1;

QColor BoxBackground(const QLabel* box) { return box->palette().color(QPalette::Button); }

// The box-sized picture with a centred text, over `under` washed with the box's colour.
QPixmap TextMark(const QLabel* box, const QPixmap& under, double washOpacity, const QString& text) {
  const QSize size = box->contentsRect().size();
  QPixmap mark(size.expandedTo(QSize(1, 1)));
  mark.fill(BoxBackground(box));
  QPainter painter(&mark);
  if (!under.isNull()) {
    painter.drawPixmap(0, 0, under);
    painter.setOpacity(washOpacity);
    painter.fillRect(mark.rect(), BoxBackground(box));
    painter.setOpacity(1.0);
  }
  painter.setPen(box->palette().color(QPalette::WindowText));
  painter.setFont(box->font());
  painter.drawText(mark.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
  return mark;
}

// The settings that decide the JPEG's bytes: all but the naming.
ConversionSettings PictureSettings(ConversionSettings settings) {
  settings.FileNames = {};
  return settings;
}

QString ByteSizeLine(const std::optional<JpegSizeForecast>& bytes) {
  if (!bytes) return PreviewPresenter::tr("File size: working it out\u2026");
  if (bytes->status == ConvertedJpeg::Status::Ready) {
    const QLocale locale;
    const auto count = static_cast<qint64>(bytes->bytes);
    const QString size = locale.formattedDataSize(count, kSizeDecimals, QLocale::DataSizeTraditionalFormat);
    if (!bytes->sizeLimited) return PreviewPresenter::tr("File size: %1 (%2 bytes)").arg(size, locale.toString(count));
    QString line = PreviewPresenter::tr("File size: %1 (%2 bytes) at quality %3")
                       .arg(size, locale.toString(count), QString::number(bytes->quality));
    if (!bytes->overSizeLimit.empty()) line += "\n" + PreviewPresenter::tr("Over the size limit even at the lowest quality");
    return line;
  }
  return PreviewPresenter::tr("Cannot be converted: %1").arg(FromBytes(bytes->reason));
}

// Plain lines, made into rich text so that a file name that looks like markup shows as it is.
QString ForecastText(const OutputForecast& forecast, const std::optional<JpegSizeForecast>& bytes) {
  QStringList lines;
  if (!forecast.refusal.empty()) {
    lines << FromBytes(forecast.refusal);
  } else {
    lines << PreviewPresenter::tr("Becomes %1").arg(
        FromBytes(std::filesystem::path(forecast.path).filename().string()));
    if (!forecast.folder.empty())
      lines << PreviewPresenter::tr("in %1").arg(FromBytes(ShortenPath(forecast.folder, kTooltipFolderLimit)));
    // The output may be the focused file itself: with no output folder and a JPEG, it is.
    std::error_code error;
    if (std::filesystem::exists(forecast.path, error))
      lines << PreviewPresenter::tr("A file of that name is there already; converting asks before replacing it");
  }
  lines << PreviewPresenter::tr("%1 \u00d7 %2 pixels").arg(forecast.pixels.width).arg(forecast.pixels.height);
  lines << ByteSizeLine(bytes);
  return Qt::convertFromPlainText(lines.join(QLatin1Char('\n')), Qt::WhiteSpaceNoWrap);
}

}  // namespace

PreviewPresenter::PreviewPresenter(QLabel* box, QObject* parent)
    : QObject(parent),
      box_(box),
      forecaster_(std::make_unique<JpegSizeForecaster>([this](const JpegSizeForecast& forecast) {
        QMetaObject::invokeMethod(
            this, [this, forecast] { ApplyByteForecast(forecast); }, Qt::QueuedConnection);
      })),
      loader_(std::make_unique<PreviewLoader>(static_cast<PreviewListener&>(*this))) {
  busyDelay_.setSingleShot(true);
  busyDelay_.setInterval(kBusyDelayMs);
  connect(&busyDelay_, &QTimer::timeout, this, [this] { ShowBusy(); });
  forecastDelay_.setSingleShot(true);
  forecastDelay_.setInterval(kByteForecastDelayMs);
  connect(&forecastDelay_, &QTimer::timeout, this, [this] { StartByteForecast(); });
  box_->installEventFilter(this);
}

PreviewPresenter::~PreviewPresenter() {
  // Join the threads before anything they call back into goes away.
  loader_.reset();
  forecaster_.reset();
}

Size PreviewPresenter::BoxSize() const {
  const QSize box = box_->contentsRect().size();
  return {static_cast<std::uint32_t>(std::max(0, box.width())), static_cast<std::uint32_t>(std::max(0, box.height()))};
}

void PreviewPresenter::Focus(const std::string& path, const ConversionSettings& settings) {
  focused_ = path;
  fullSize_.reset();
  bytes_.reset();
  runDecode_.reset();
  tipAsked_ = false;
  requested_ = settings;
  TakeTerms(settings, jpeg_);
  SetTip(QString());  // what it told was about the file before
  loader_->Load(path, settings, BoxSize());
  Requested();
}

void PreviewPresenter::Rerun(PipelineStage from, const ConversionSettings& settings) {
  TakeTerms(settings, jpeg_);
  ShowForecast();
  requested_ = settings;
  loader_->Rerun(from, settings, BoxSize());
  Requested();
}

void PreviewPresenter::OutputTermsChanged(const ConversionSettings& settings, const JpegParameters& jpeg,
                                          const std::string& browsedFolder) {
  browsedFolder_ = browsedFolder;
  TakeTerms(settings, jpeg);
  ShowForecast();
  // A change that leaves the picture as it is (the JPEG parameters) asks for no preview to wait for.
  if (!bytes_ && !Waiting()) ForecastBytesSoon();
}

void PreviewPresenter::HoldByteForecasts(bool held) {
  forecastsHeld_ = held;
  if (held) {
    forecastDelay_.stop();
    forecaster_->Cancel();
  } else if (!bytes_) {
    ForecastBytesSoon();
  }
}

// The preview comes first: a byte size under way gives way to it and is started again after it.
void PreviewPresenter::Requested() {
  forecastDelay_.stop();
  forecaster_->Cancel();
  if (!busyShown_ && !busyDelay_.isActive()) busyDelay_.start();
}

void PreviewPresenter::TakeTerms(const ConversionSettings& settings, const JpegParameters& jpeg) {
  if (PictureSettings(settings) != PictureSettings(settings_) || jpeg != jpeg_) {
    bytes_.reset();
    forecastDelay_.stop();
    forecaster_->Cancel();
  }
  settings_ = settings;
  jpeg_ = jpeg;
}

std::optional<OutputForecast> PreviewPresenter::Forecast() const {
  if (!fullSize_) return std::nullopt;
  return ForecastOutput(focused_, *fullSize_, settings_, browsedFolder_, jpeg_.OutputFormat);
}

std::optional<RunDecode> PreviewPresenter::DecodeForRun() const {
  if (!runDecode_ || PictureSettings(runDecodeFor_) != PictureSettings(settings_)) return std::nullopt;
  return runDecode_;
}

// Reading the file again for the bytes waits until they are asked for.
void PreviewPresenter::ForecastBytesSoon() {
  if (fullSize_ && !forecastsHeld_ && (tipAsked_ || DecodeForRun())) forecastDelay_.start();
}

void PreviewPresenter::StartByteForecast() {
  if (!fullSize_ || bytes_ || forecastsHeld_ || Waiting()) return;
  forecastRequested_ = forecaster_->Request(focused_, settings_, jpeg_, DecodeForRun());
}

bool PreviewPresenter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_ && event->type() == QEvent::ToolTip && !tipAsked_) {
    tipAsked_ = true;
    forecastDelay_.stop();
    StartByteForecast();
  }
  return QObject::eventFilter(watched, event);
}

void PreviewPresenter::ApplyByteForecast(const JpegSizeForecast& forecast) {
  if (forecast.generation != forecaster_->Newest()) return;  // asked with other terms
  bytes_ = forecast;
  ShowForecast();
  emit BytesForecast();
}

// Only a drawn picture of the focused file has a forecast; an unreadable one keeps its reason.
void PreviewPresenter::ShowForecast() {
  if (const std::optional<OutputForecast> forecast = Forecast()) SetTip(ForecastText(*forecast, bytes_));
}

// A tooltip on show follows at once: the byte size often comes while it is read.
void PreviewPresenter::SetTip(const QString& text) {
  box_->setToolTip(text);
  if (QToolTip::isVisible() && box_->underMouse()) QToolTip::showText(QCursor::pos(), text, box_);
}

void PreviewPresenter::PreviewFinished(const PreviewOutcome& outcome) {
  // The conversion to a picture of the toolkit happens here, off the user-interface thread; the
  // image is about the box's size.
  const QImage picture = outcome.image ? ToQImage(*outcome.image) : QImage();
  QMetaObject::invokeMethod(
      this,
      [this, generation = outcome.generation, kind = outcome.kind, path = FromBytes(outcome.path),
       reason = FromBytes(outcome.reason), loaded = outcome.loaded, fullSize = outcome.fullSize, picture,
       runDecode = outcome.runDecode] {
        Apply(generation, kind, path, reason, loaded, fullSize, picture, runDecode);
      },
      Qt::QueuedConnection);
}

void PreviewPresenter::Apply(std::uint64_t generation, PreviewOutcome::Kind kind, const QString& path,
                             const QString& reason, bool loaded, Size fullSize, const QImage& picture,
                             std::optional<RunDecode> runDecode) {
  if (generation != loader_->Newest()) return;  // a newer request is under way
  answered_ = generation;
  EndBusy();
  if (kind == PreviewOutcome::Nothing) return;
  hasPicture_ = loaded;
  if (kind == PreviewOutcome::Drawn) {
    fullSize_ = fullSize;
    runDecode_ = std::move(runDecode);
    runDecodeFor_ = requested_;
    DrawPreview(picture);
    if (!bytes_) ForecastBytesSoon();
    emit Drawn(path);
  } else if (kind == PreviewOutcome::Unreadable) {
    fullSize_.reset();
    ShowUnreadable(path, reason);
    emit ShownUnreadable(path);
  }
  emit Answered(loaded);
}

void PreviewPresenter::DrawPreview(const QImage& picture) {
  shown_ = QPixmap::fromImage(FitImageToBox(picture, box_->contentsRect().size(), BoxBackground(box_)));
  box_->setPixmap(shown_);
  ShowForecast();
}

void PreviewPresenter::ShowUnreadable(const QString& path, const QString& reason) {
  shown_ = TextMark(box_, QPixmap(), 0.0, tr("Cannot read this file"));
  box_->setPixmap(shown_);
  SetTip(tr("%1 cannot be read: %2").arg(QFileInfo(path).fileName(), reason));
}

// The picture stays, washed over, with a quiet "Loading" on it; the busy cursor shows over the box.
void PreviewPresenter::ShowBusy() {
  if (!Waiting()) return;
  busyShown_ = true;
  box_->setCursor(Qt::BusyCursor);
  box_->setPixmap(TextMark(box_, shown_, kBusyWashOpacity, tr("Loading")));
}

void PreviewPresenter::EndBusy() {
  busyDelay_.stop();
  if (!busyShown_) return;
  busyShown_ = false;
  box_->unsetCursor();
  box_->setPixmap(shown_);
}

}  // namespace kolvane
