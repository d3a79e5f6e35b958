/*
 * Builds the modal about box from a dialog template and fills it in: a bold label with the
 * program's name and version, a banner picture that may enlarge the box, and two link labels for
 * the product page and the support address. The constructor sets the window buttons, then builds
 * the controls, then runs the filling steps; each step looks its control up in controls_, so all
 * of them must come after BuildDialog. The OK button and the window manager's close both end the
 * dialog with the OK id. ShowAboutBox runs the box modally over the active window.
 */
#include "app/about_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

#include "app/product_info.h"
#include "controls/button_factory.h"
#include "controls/link_label.h"
#include "controls/resource_bitmap.h"
#include "controls/window_helpers.h"
#include "platform/ui/window_buttons.h"
#include "res/resource_ids.h"

namespace kolvane {

namespace {

const QString kMailtoScheme = QStringLiteral("mailto:");

}  // namespace

AboutBox::AboutBox(QWidget* owner)
    : QDialog(owner) {
  SetDialogButtons(this, CloseBox::None);  // only OK ends the box
  controls_ = BuildDialog(LoadDialogTemplate("about-155.dlg"), this, MakeImageButton);
  SetUpAboutButtons(controls_);
  ShowBanner();
  ShowProgramName();
  MakeLinks();
  connect(controls_.Get<QAbstractButton>(ids::kOk), &QAbstractButton::clicked, this, [this] { done(ids::kOk); });
}

void AboutBox::closeEvent(QCloseEvent* event) {
  event->accept();
  // Ends with the OK id, so exec() returns the same result as a click on OK.
  done(ids::kOk);
}

// Centred when first shown, once the window's frame is known: before, its size lacks the frame.
void AboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A box can be shown more than once; the flag makes sure the centring happens only on the first
  // show.
  if (centred_) return;
  centred_ = true;
  CentreOnFirstShow(this, parentWidget());
}

void AboutBox::ShowProgramName() {
  auto* name = controls_.Get<QLabel>(ids::kAboutProgramName);
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  name->setText(QStringLiteral("%1 %2").arg(product::kName, product::kVersion));
}

// A banner larger than its room (a small dialog font) makes the box grow rather than be cut.
void AboutBox::ShowBanner() {
  // A missing banner leaves its room empty.
  const QPixmap banner(ResourceBitmapPath(ids::kAboutBannerPicture));
  if (banner.isNull()) return;
  auto* picture = controls_.Get<QLabel>(ids::kAboutBanner);
  picture->setPixmap(banner);
  const QSize room = picture->size();
  // For example, a 200x80 banner in a 180x90 room gives extraWidth 20 and extraHeight 0: the
  // picture grows to 200x90, OK moves 20 to the right, and the box grows by 20x0.
  const int extraWidth = std::max(0, banner.width() - room.width());
  const int extraHeight = std::max(0, banner.height() - room.height());
  if (extraWidth == 0 && extraHeight == 0) return;
  picture->resize(room.width() + extraWidth, room.height() + extraHeight);
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control == picture) continue;
    // Only OK moves right as well as down; every other direct child moves down only.
    const int right = control == Control(ids::kOk) ? extraWidth : 0;
    control->move(control->pos() + QPoint(right, extraHeight));
  }
  setFixedSize(size() + QSize(extraWidth, extraHeight));
}

void AboutBox::MakeLinks() {
  const QString page = QString::fromUtf8(product::kPageAddress);
  const QString support = QString::fromUtf8(product::kSupportAddress);
  controls_.Get<QLabel>(ids::kAboutPageLink)->setText(page);
  controls_.Get<QLabel>(ids::kAboutSupportLink)->setText(support);
  pageLink_ = LinkLabel::Attach(this, ids::kAboutPageLink);
  pageLink_->SetTarget(page);
  supportLink_ = LinkLabel::Attach(this, ids::kAboutSupportLink);
  // The label shows the bare address, but the target adds the mailto scheme so that following the
  // link starts a new e-mail.
  supportLink_->SetTarget(kMailtoScheme + support);
}

void ShowAboutBox(QWidget* owner) {
  QWidget* active = QApplication::activeWindow();
  AboutBox box(active ? active : owner);
  box.exec();
}

}  // namespace kolvane
