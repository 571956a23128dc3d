/*
 * Puts the app in the system tray with two faces over the same rows: a text menu and a pop-up
 * panel. Both hand a row's label to runRow(), which picks the action by comparing that text. Model
 * and notifier changes go to followModel(), which rewrites the tooltip and header in place, while
 * refill() rebuilds the whole menu as it is about to show. makeIfAvailable() shows the icon and
 * stops the app from quitting with its last window; the destructor turns that back on.
 */
#include "shell/tray/MenuBarExtra.h"
#include "shell/tray/MenuBarView.h"

#include "core/AppDelegate.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "core/ports/NotifierPort.h"
#include "inbox/InboxPageStores.h"
#include "inbox/InboxStore.h"

#include "api/Format.h"
#include "design/foundation/Palette.h"
#include "models/analytics/AnalyticsOverview.h"
#include "overlays/images/VantoroMarkShape.h"
#include "platform/AppFlavor.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>

namespace vto {

namespace {

// Linux trays draw the icon as given (there are no template images), so the mark comes in the
// brand colour, at the sizes trays ask for.
QIcon markIcon() {
  QIcon icon;
  const QColor colour = AppFlavor::mark(Palette::brand.resolved(ColorScheme::light));
  for (const int side : {16, 22, 24, 32, 48}) {
    QPixmap pixmap(side, side);
    // A new pixmap's pixels are undefined until filled, and the mark does not cover the whole
    // square.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(VantoroMarkShape::path(QRectF(0, 0, side, side)), colour);
    // Painting has to end before the icon takes its copy of the pixmap, so that what it holds is
    // finished.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// A menu entry shows "&" as a character, never as the mark of a shortcut letter.
QString literal(QString text) {
  // For example, a workspace called "R&D" is passed on as "R&&D" and reads "R&D" in the menu.
  return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString waitingSuffix(qint64 waiting) {
  // Zero or less gives an empty string, and 3 gives " — 3 waiting", so callers can append the
  // result without a check.
  return waiting >= 1
             ? QStringLiteral(" \u2014 ") + QString::number(waiting) + QStringLiteral(" waiting")
             : QString();
}

} // namespace

MenuBarExtra::MenuBarExtra(AppModel &model, AppDelegate &delegate, QObject *parent)
    : QObject(parent), model_(&model), delegate_(delegate), menu_(std::make_unique<QMenu>()),
      icon_(std::make_unique<QSystemTrayIcon>()) {
  menu_->setObjectName(QStringLiteral("trayMenu"));
  icon_->setIcon(markIcon());
  // The icon does not take ownership of the menu. As menu_ is declared before icon_, the icon is
  // destroyed first and does not outlive the menu it points to.
  icon_->setContextMenu(menu_.get());
  // Over D-Bus the host shows the menu's layout as it is: one swapped while it is open moves
  // its entries under the pointer, so the entries are filled only as it opens. The header's
  // waiting count and the tooltip change in place.
  connect(menu_.get(), &QMenu::aboutToShow, this, [this] {
    refill();
    numbers_.begin(model_);
  });
  connect(menu_.get(), &QMenu::aboutToHide, this, [this] { numbers_.end(); });
  connect(icon_.get(), &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) { onActivated(int(reason)); });
  connect(&model, &AppModel::changed, this, &MenuBarExtra::followModel);
  if (NotifierPort *notifier = model.notifier()) {
    connect(notifier, &NotifierPort::waitingChanged, this, &MenuBarExtra::followModel);
  }
  // A first fill gives the menu its entries, and the icon its tooltip, before the menu has ever
  // been opened.
  refill();
}

MenuBarExtra::~MenuBarExtra() {
  // A visible icon stands for the path through makeIfAvailable(), which turned quitting off. An
  // object that was built but not shown leaves the app's setting alone.
  if (icon_->isVisible()) {
    QApplication::setQuitOnLastWindowClosed(true);
  }
}

std::unique_ptr<MenuBarExtra> MenuBarExtra::makeIfAvailable(AppModel &model,
                                                            AppDelegate &delegate) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    return nullptr;
  }
  auto extra = std::make_unique<MenuBarExtra>(model, delegate);
  extra->icon_->show();
  QApplication::setQuitOnLastWindowClosed(false);
  return extra;
}

QString MenuBarExtra::toolTip(qint64 waiting) {
  return QStringLiteral("Vantoro") + waitingSuffix(waiting);
}

QString MenuBarExtra::header(const std::optional<QString> &workspaceName, qint64 waiting) {
  return workspaceName.value_or(QStringLiteral("Vantoro")) + waitingSuffix(waiting);
}

std::optional<QString> MenuBarExtra::workspaceName() const {
  // Both a session and a current workspace are needed. With a workspace but no session the header
  // falls back to "Vantoro".
  return model_ && model_->session() && model_->current() ? std::optional(model_->current()->name)
                                                          : std::nullopt;
}

qint64 MenuBarExtra::waiting() const {
  return model_ && model_->notifier() != nullptr ? model_->notifier()->waiting() : 0;
}

void MenuBarExtra::followModel() {
  icon_->setToolTip(toolTip(waiting()));
  // header_ is a guarded pointer: it turns null when the menu deletes its actions, so a change
  // that arrives without a header updates just the tooltip.
  if (header_) {
    header_->setText(literal(header(workspaceName(), waiting())));
  }
}

void MenuBarExtra::refill() {
  if (!model_) {
    return;
  }
  // Clearing deletes the menu's own actions together with their connections, the old header among
  // them. With the model gone, the return above leaves the previous entries in place.
  menu_->clear();
  const auto addRow = [this](const QString &row) {
    connect(menu_->addAction(row), &QAction::triggered, this, [this, row] { runRow(row); });
  };
  header_ = menu_->addAction(QString());
  header_->setEnabled(false);
  // The header was added with an empty text; this call writes the real one, through the same path
  // as later changes.
  followModel();
  const auto &session = model_->session();
  if (!session) {
    menu_->addAction(QStringLiteral("Sign in to see today\u2019s numbers."))->setEnabled(false);
    menu_->addSeparator();
    addRow(QStringLiteral("Open Vantoro"));
  } else {
    // Without loaded numbers the line is left out. With them it reads like "Sent today 12 ·
    // Replies 3 · Active 5 / 6".
    if (const AnalyticsOverview::Today *today = MenuBarView::todayOf(*session)) {
      const QString line = QStringLiteral("Sent today ") + Format::num(today->sent()) +
                           QStringLiteral(" \u00b7 Replies ") + Format::num(today->replies) +
                           QStringLiteral(" \u00b7 Active ") + Format::num(today->active) +
                           QStringLiteral(" / ") + Format::num(today->mailboxes);
      menu_->addAction(line)->setEnabled(false);
    }
    menu_->addSeparator();
    // These labels are also the keys that runRow() compares, so a text changed here must change
    // there and in the panel too; a label it does not know does nothing.
    for (const char *row : {"Open Inbox", "Open Dashboard", "Check mail now"}) {
      addRow(QString::fromLatin1(row));
    }
  }
  menu_->addSeparator();
  connect(menu_->addAction(QStringLiteral("Quit Vantoro")), &QAction::triggered, this,
          [] { QCoreApplication::quit(); });
}

// The reason travels as an int because the header only forward declares QSystemTrayIcon, and a
// nested enum cannot be named from that.
void MenuBarExtra::onActivated(int reason) {
  // A left click: the same content, at the pointer.
  if (reason == QSystemTrayIcon::Trigger) {
    togglePanel();
  }
}

MenuBarView *MenuBarExtra::panel() const {
  return panel_;
}

void MenuBarExtra::togglePanel() {
  if (panel_) {
    panel_->close();
    return;
  }
  if (!model_) {
    return;
  }
  // A pop-up closes itself on Escape and on a click outside it.
  panel_ = new MenuBarView(*model_, [this](const QString &row) {
    // The panel closes first, so that the pop-up is out of the way before a window comes forward.
    // Closing only queues its deletion, so the row's text, held by the clicked button, is still
    // there for runRow().
    if (panel_) {
      panel_->close();
    }
    runRow(row);
  });
  panel_->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  panel_->setAttribute(Qt::WA_DeleteOnClose);
  // The size has to be settled before the frame is worked out from it.
  panel_->adjustSize();
  const QPoint pointer = QCursor::pos();
  QRect frame(pointer, panel_->size());
  if (const QScreen *screen = QGuiApplication::screenAt(pointer)) {
    const QRect room = screen->availableGeometry();
    // The panel is centred on the pointer and kept on the screen. With the pointer at 1900, a
    // width of 320 and a screen from 0 to 1919, the left edge would be 1740 and is held at 1919 -
    // 320 = 1599. The inner max keeps the upper limit from falling below the lower one on a screen
    // narrower than the panel, which std::clamp does not allow.
    frame.moveLeft(std::clamp(frame.left() - frame.width() / 2, room.left(),
                              std::max(room.left(), room.right() - frame.width())));
    // Near the bottom the panel opens upwards: with the pointer at 1070, a height of 300 and the
    // room ending at 1079, its bottom would be 1369, so it moves to 1070. The top is held last, so
    // a panel that is too tall keeps its header in view.
    if (frame.bottom() > room.bottom()) {
      frame.moveBottom(pointer.y());
    }
    frame.moveTop(std::max(frame.top(), room.top()));
  }
  panel_->move(frame.topLeft());
  panel_->show();
}

void MenuBarExtra::runRow(const QString &row) {
  if (row == QLatin1String("Open Inbox")) {
    open(Page::inbox);
  } else if (row == QLatin1String("Open Dashboard")) {
    open(Page::dashboard);
  } else if (row == QLatin1String("Check mail now")) {
    checkMailNow();
  } else if (row == QLatin1String("Open Vantoro")) {
    open(std::nullopt);
  }
}

void MenuBarExtra::open(std::optional<Page> page) {
  // The app comes forward even when no page is given or the model is gone; the page is an extra
  // step.
  delegate_.bringToFront();
  if (page && model_) {
    model_->router()->go(*page);
  }
}

void MenuBarExtra::checkMailNow() {
  // The inbox store's own work, which it runs once at a time and reports itself.
  if (!model_ || !model_->session()) {
    return;
  }
  if (InboxPageStores *page = InboxPageStores::of(*model_->session())) {
    InboxStore *inbox = page->inbox();
    inbox->run([inbox](CancelToken cancel) { return inbox->checkAllMailboxes(std::move(cancel)); });
  }
}

} // namespace vto
