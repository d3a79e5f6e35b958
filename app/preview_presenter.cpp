#include "app/preview_presenter.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include "controls/preview_renderer.h"
#include "platform/ui/byte_text.h"

namespace kolvane {

namespace {

// A preview that comes within this time shows no busy mark, so quick ones do not flicker.
constexpr int kBusyDelayMs = 150;
// The busy mark lays the box's colour over the picture at this opacity.
constexpr double kBusyWashOpacity = 0.75;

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

}  // namespace

PreviewPresenter::PreviewPresenter(QLabel* box, QObject* parent)
    : QObject(parent), box_(box), loader_(std::make_unique<PreviewLoader>(static_cast<PreviewListener&>(*this))) {
  busyDelay_.setSingleShot(true);
  busyDelay_.setInterval(kBusyDelayMs);
  connect(&busyDelay_, &QTimer::timeout, this, [this] { ShowBusy(); });
}

PreviewPresenter::~PreviewPresenter() {
  loader_.reset();  // joins the thread before anything it calls back into goes away
}

Size PreviewPresenter::BoxSize() const {
  const QSize box = box_->contentsRect().size();
  return {static_cast<std::uint32_t>(std::max(0, box.width())), static_cast<std::uint32_t>(std::max(0, box.height()))};
}

void PreviewPresenter::Focus(const std::string& path, const ConversionSettings& settings) {
  loader_->Load(path, settings, BoxSize());
  Requested();
}

void PreviewPresenter::Rerun(PipelineStage from, const ConversionSettings& settings) {
  loader_->Rerun(from, settings, BoxSize());
  Requested();
}

void PreviewPresenter::Requested() {
  if (!busyShown_ && !busyDelay_.isActive()) busyDelay_.start();
}

void PreviewPresenter::PreviewFinished(const PreviewOutcome& outcome) {
  // The conversion to a picture of the toolkit happens here, off the user-interface thread; the
  // image is about the box's size.
  const QImage picture = outcome.image ? ToQImage(*outcome.image) : QImage();
  QMetaObject::invokeMethod(
      this,
      [this, generation = outcome.generation, kind = outcome.kind, path = FromBytes(outcome.path),
       reason = FromBytes(outcome.reason), loaded = outcome.loaded, picture] {
        Apply(generation, kind, path, reason, loaded, picture);
      },
      Qt::QueuedConnection);
}

void PreviewPresenter::Apply(std::uint64_t generation, PreviewOutcome::Kind kind, const QString& path,
                             const QString& reason, bool loaded, const QImage& picture) {
  if (generation != loader_->Newest()) return;  // a newer request is under way
  answered_ = generation;
  EndBusy();
  if (kind == PreviewOutcome::Nothing) return;
  hasPicture_ = loaded;
  if (kind == PreviewOutcome::Drawn) {
    DrawPreview(picture);
    emit Drawn(path);
  } else if (kind == PreviewOutcome::Unreadable) {
    ShowUnreadable(path, reason);
    emit ShownUnreadable(path);
  }
  emit Answered(loaded);
}

void PreviewPresenter::DrawPreview(const QImage& picture) {
  shown_ = QPixmap::fromImage(FitImageToBox(picture, box_->contentsRect().size(), BoxBackground(box_)));
  box_->setPixmap(shown_);
  box_->setToolTip(QString());
}

void PreviewPresenter::ShowUnreadable(const QString& path, const QString& reason) {
  shown_ = TextMark(box_, QPixmap(), 0.0, tr("Cannot read this file"));
  box_->setPixmap(shown_);
  box_->setToolTip(tr("%1 cannot be read: %2").arg(QFileInfo(path).fileName(), reason));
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
