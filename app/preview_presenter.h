#pragma once
// The preview box's side of the preview: asks the loader for pictures, draws the newest one, shows
// that a slow one is coming and that a file cannot be read. Lives on the user-interface thread;
// the loader's answers reach it as queued calls, and an answer that was overtaken is dropped.

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>

#include "engine/preview_loader.h"

class QImage;
class QLabel;

namespace kolvane {

class PreviewPresenter : public QObject, private PreviewListener {
  Q_OBJECT
 public:
  explicit PreviewPresenter(QLabel* box, QObject* parent = nullptr);
  ~PreviewPresenter() override;

  // The focused file: read it and draw its preview with `settings`.
  void Focus(const std::string& path, const ConversionSettings& settings);
  // A setting changed: redraw from the stage it affects.
  void Rerun(PipelineStage from, const ConversionSettings& settings);

  // A picture of the focused file is loaded, as the newest answer said.
  bool HasPicture() const { return hasPicture_; }
  // A request has not been answered yet.
  bool Waiting() const { return answered_ != loader_->Newest(); }
  // Client size of the preview box, in pixels.
  Size BoxSize() const;

 signals:
  // The newest request was answered; `loaded` tells whether the focused file's picture is loaded.
  void Answered(bool loaded);
  // A preview of `path` was drawn in the box.
  void Drawn(const QString& path);
  // The box shows that `path` cannot be read.
  void ShownUnreadable(const QString& path);

 private:
  // On the loader's thread.
  void PreviewFinished(const PreviewOutcome& outcome) override;
  void Apply(std::uint64_t generation, PreviewOutcome::Kind kind, const QString& path, const QString& reason,
             bool loaded, const QImage& picture);
  void Requested();
  void ShowBusy();
  void EndBusy();
  void DrawPreview(const QImage& picture);
  void ShowUnreadable(const QString& path, const QString& reason);

  QLabel* box_;
  QTimer busyDelay_;
  QPixmap shown_;  // what the box shows, without the busy mark
  bool hasPicture_ = false;
  bool busyShown_ = false;
  std::uint64_t answered_ = 0;
  std::unique_ptr<PreviewLoader> loader_;  // last: its thread may call back until it is gone
};

}  // namespace kolvane
