#pragma once
// Answers modal dialogs as they come up, for widget tests that drive code which asks questions.
// Each step acts on the next modal window that appears; what each one showed is recorded.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/dialog_builder.h"
#include "res/resource_ids.h"

namespace kolvane::test {

class ModalScript : public QObject {
 public:
  using Step = std::function<void(QWidget* modal)>;

  struct Seen {
    QString title;
    QString text;  // a message box's text
  };

  ModalScript() {
    connect(&timer_, &QTimer::timeout, this, &ModalScript::Poll);
    timer_.start(1);
  }

  ModalScript& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }

  // Clicks the control whose id the dialog template gives.
  static Step ClickId(int id) {
    return [id](QWidget* modal) {
      auto* button = modal->findChild<QAbstractButton*>(ControlObjectName(id));
      if (button) button->click();
    };
  }
  // Clicks the message box button of that role.
  static Step Answer(QMessageBox::StandardButton which) {
    return [which](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(which)->click();
    };
  }
  // Whatever is asked, answers Cancel: a message box's Cancel (else its escape button), a dialog's
  // control with the Cancel id. A step that expects one question but meets another so ends it
  // instead of leaving the test waiting.
  static Step Cancel() {
    return [](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* cancel = box->button(QMessageBox::Cancel);
        if (!cancel) cancel = box->escapeButton();
        if (cancel) cancel->click();
        else box->reject();
        return;
      }
      ClickId(ids::kCancel)(modal);
    };
  }
  static Step Press(Qt::Key key) {
    return [key](QWidget* modal) { QTest::keyClick(modal, key); };
  }

  std::size_t Remaining() const { return steps_.size(); }
  const std::vector<Seen>& seen() const { return seen_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == lastActedOn_.data() || steps_.empty()) return;
    lastActedOn_ = modal;
    auto* box = qobject_cast<QMessageBox*>(modal);
    seen_.push_back({modal->windowTitle(), box ? box->text() : QString()});
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(modal);
  }

  QTimer timer_;
  std::deque<Step> steps_;
  std::vector<Seen> seen_;
  QPointer<QWidget> lastActedOn_;
};

}  // namespace kolvane::test
