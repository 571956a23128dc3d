/*
 * Shows the controller's update session as a modal and passes the user's choices back. The window
 * keeps no progress of its own: `sessionChanged` runs `follow`, which redraws text, bar and
 * buttons from the session's phase. The buttons only call the controller. However the window goes,
 * by a button, from outside or by destruction, the path ends in `letGo`, which ends the session at
 * most once per window.
 */
#include "notify/UpdateModal.h"

#include "notify/UpdateController.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/Overlays.h"
#include "overlays/widgets/ProgressBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

void UpdateModal::present(Overlays &overlays, UpdateController &controller) {
  // Filled in by the builder below and still null if that never runs, hence the check before the
  // default button is set. That button belongs to the presented modal, so it can only be set after
  // `present`.
  UpdateModal *content = nullptr;
  overlays.present(QStringLiteral("Software update"), std::nullopt, width, [&] {
    content = new UpdateModal(overlays, controller);
    return content;
  });
  if (const auto &shown = overlays.modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->actionButton();
  }
}

UpdateModal::UpdateModal(Overlays &overlays, UpdateController &controller, QWidget *parent)
    : QWidget(parent), overlays_(&overlays), controller_(&controller) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s4));
  message_ = new TextBlock(QString(), vtoText(Tokens::Typography::body, Palette::textPrimary), true,
                           Qt::AlignLeft | Qt::AlignTop);
  message_->setAccessibleName(QStringLiteral("Update status"));
  column->addWidget(message_);
  progress_ = new ProgressBar(0, false);
  column->addWidget(progress_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  later_ = new VtoButton(QStringLiteral("Later"), std::nullopt, ButtonVariant::secondary,
                         ButtonSize::md);
  action_ = new VtoButton(QStringLiteral("Download"), std::nullopt, ButtonVariant::primary,
                          ButtonSize::md);
  buttons->addWidget(later_);
  buttons->addWidget(action_);
  column->addLayout(buttons);

  // Serves both "Later" and "Cancel". The window is not dismissed here: `follow` does that once it
  // finds no session.
  connect(later_, &VtoButton::clicked, this, [this] {
    if (controller_) {
      controller_->endSession();
    }
  });
  connect(action_, &VtoButton::clicked, this, [this] {
    if (!controller_ || !controller_->session()) {
      return;
    }
    // A reference into the controller's own session, which the calls below may end, so each branch
    // makes its call last and reads nothing afterwards.
    const UpdateSession &session = *controller_->session();
    if (session.phase != UpdateSession::Phase::found) {
      // "OK" of a finished check.
      controller_->endSession();
    } else if (session.installsInPlace) {
      controller_->restartToInstall();
    } else {
      controller_->download();
    }
  });
  connect(&controller, &UpdateController::sessionChanged, this, &UpdateModal::follow);
  // Closed from outside (Escape, the backdrop, another modal): the session ends with it. A
  // window that has left the screen may linger a moment, and must not end a later session.
  connect(&overlays, &Overlays::modalChanged, this, [this] {
    if (!onScreen()) {
      letGo();
    }
  });
  // Draws the session that is already there, as the connection above only reports later changes.
  follow();
}

UpdateModal::~UpdateModal() {
  // A window that goes without having left the screen first ends its session too.
  letGo();
}

// Runs its body once. The mark is set and both connections are cut before `endSession`, because a
// `sessionChanged` from it would otherwise re-enter `follow` in the middle of closing. Later
// calls, such as the destructor's, return early and leave a newer session alone.
void UpdateModal::letGo() {
  if (gone_) {
    return;
  }
  gone_ = true;
  if (overlays_) {
    disconnect(overlays_, nullptr, this, nullptr);
  }
  if (controller_) {
    disconnect(controller_, nullptr, this, nullptr);
    controller_->endSession();
  }
}

QString UpdateModal::message() const {
  return message_->text();
}

bool UpdateModal::onScreen() const {
  return overlays_ && overlays_->modal() && overlays_->modal()->content() == this;
}

// Works on a copy of the session, so the values stay steady while the widgets are updated.
void UpdateModal::follow() {
  const std::optional<UpdateSession> session =
      controller_ ? controller_->session() : std::optional<UpdateSession>();
  if (!session) {
    // Only this window: another modal may have taken the slot since.
    const bool shown = onScreen();
    // Letting go first disconnects from the overlays, so the `modalChanged` of the dismissal does
    // not come back here.
    letGo();
    if (shown) {
      overlays_->dismiss();
    }
    return;
  }
  using Phase = UpdateSession::Phase;
  QString text;
  switch (session->phase) {
  case Phase::checking:
    text = QStringLiteral("Checking for updates…");
    break;
  case Phase::upToDate:
    text = QStringLiteral("You’re on the newest version.");
    break;
  case Phase::found:
    text = QStringLiteral("Version ") + session->version + QStringLiteral(" is available.");
    break;
  case Phase::downloading:
    text = QStringLiteral("Downloading… ") + QString::number(session->percent) + QLatin1Char('%');
    break;
  case Phase::failed:
    text = session->message;
    break;
  }
  message_->setText(text);
  progress_->setVisible(session->phase == Phase::downloading);
  // The bar takes a fraction: 45 percent becomes 0.45.
  progress_->setValue(session->percent / 100.0);

  const bool found = session->phase == Phase::found;
  // While checking, neither button shows; a found update has both, a download only "Cancel", and a
  // finished or failed check only "OK".
  later_->setVisible(found || session->phase == Phase::downloading);
  later_->setTitle(found ? QStringLiteral("Later") : QStringLiteral("Cancel"));
  action_->setVisible(session->phase != Phase::checking && session->phase != Phase::downloading);
  action_->setTitle(!found                     ? QStringLiteral("OK")
                    : session->installsInPlace ? QStringLiteral("Restart to install")
                                               : QStringLiteral("Download"));
}

} // namespace vto
