/*
 * Builds the sidebar's account button and the menu it opens. A painted row supplies the look and
 * is handed to a menu button, which takes the pointer; hover and open state are read back from
 * that button, and the row is repainted when they change. Model changes and collapsing end in the
 * same refresh of avatar, menu placement and geometry. The menu's entries come from a static
 * function called through a callback, and those that act on the model hold a guarded pointer, so
 * choosing one after the model has gone does nothing.
 */
#include "shell/sidebar/AccountMenu.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "platform/VersionLabel.h"

#include "api/Format.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/ExternalLink.h"
#include "overlays/images/UserAvatar.h"
#include "overlays/menus/VtoMenuButton.h"
#include "platform/AppFlavor.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vto {

namespace accountmenu {

constexpr double insetX = 8;
constexpr double spacing = 10;
constexpr double avatarSide = 28;
constexpr double chevronSide = 16;
constexpr double chevronStroke = 1.75;
constexpr double radius = 8;

// Fills in the item's positional arguments in one place, so that each caller names only what sets
// its entry apart.
VtoMenuItem entry(const QString &id, const QString &label, QLatin1StringView icon,
                  std::function<void()> action, std::optional<QString> hint = std::nullopt,
                  bool danger = false) {
  return VtoMenuItem(id, label, QString(icon), danger, false, std::move(hint), false, false,
                     std::nullopt, std::move(action));
}

// Whom the avatar shows: the stored session's user; nobody without one.
std::optional<UserAvatar::Person> avatarPerson(const AppModel *model) {
  if (model == nullptr || !model->stored()) {
    return std::nullopt;
  }
  const User &user = model->stored()->user;
  return UserAvatar::Person{user.name, user.email, user.avatarUrl};
}

} // namespace accountmenu

// The button's look: the avatar, the name and the chevrons over a hover fill.
class AccountMenu::Row final : public QWidget {
public:
  // QWidget gets no parent here; the owner is only asked for its form, its hover state and the
  // name while the row lays out and paints.
  explicit Row(AccountMenu *owner) : owner_(owner) {}

  UserAvatar *avatar = nullptr;
  // Follows the button's openChanged signal, so the fill stays while the menu is open even when
  // the pointer has left the button.
  bool open = false;

  void placeAvatar() {
    // The avatar is assigned after the row has been constructed, so a resize before that has
    // nothing to place.
    if (avatar == nullptr) {
      return;
    }
    const double side = accountmenu::avatarSide;
    // In a row 44 wide the centred avatar starts at (44 - 28) / 2 = 8, which equals insetX, so it
    // keeps its left edge in both forms.
    const double left = owner_->isCollapsed() ? (width() - side) / 2 : accountmenu::insetX;
    avatar->setGeometry(QRectF(left, (height() - side) / 2, side, side).toAlignedRect());
  }

protected:
  void resizeEvent(QResizeEvent *) override { placeAvatar(); }

  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    if (open || owner_->isHovered()) {
      QPainterPath shape;
      shape.addRoundedRect(box, accountmenu::radius, accountmenu::radius);
      painter.fillPath(shape, resolved(Palette::surfaceSidebarHover, this));
    }
    if (owner_->isCollapsed()) {
      return;
    }
    // A QRectF's right() is its true edge, left plus width, so no pixel has to be added back: in a
    // row 200 wide the chevrons start at 200 - 8 - 16 = 176.
    const QRectF chevron(box.right() - accountmenu::insetX - accountmenu::chevronSide,
                         (box.height() - accountmenu::chevronSide) / 2, accountmenu::chevronSide,
                         accountmenu::chevronSide);
    Icon(Icons::chevronsUpDown, accountmenu::chevronSide, accountmenu::chevronStroke)
        .paint(painter, chevron, resolved(Palette::textHint, this));
    // The name starts at 8 + 28 + 10 = 46. In a row 200 wide it gets 176 - 10 - 46 = 120; below a
    // width of 80 nothing is left, and the clamp keeps the width from going negative.
    const double left = accountmenu::insetX + accountmenu::avatarSide + accountmenu::spacing;
    const double width = std::max(0.0, chevron.left() - accountmenu::spacing - left);
    // The font is set before the text is elided, because fontMetrics() measures with the painter's
    // current font.
    painter.setFont(VtoType::bodyStrong());
    painter.setPen(resolved(Palette::textPrimary, this));
    painter.drawText(
        QRectF(left, 0, width, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(owner_->shownName(), Qt::ElideRight, int(width)));
  }

private:
  AccountMenu *owner_;
};

AccountMenu::AccountMenu(AppModel *model, std::function<std::optional<qint64>()> balance,
                         QWidget *parent)
    : QWidget(parent), model_(model) {
  row_ = new Row(this);
  row_->avatar = new UserAvatar(accountmenu::avatarPerson(model_), accountmenu::avatarSide, row_,
                                model_ ? model_->images() : nullptr);
  // The callback outlives this constructor, so it owns what it uses: the QPointer turns null if
  // the model is destroyed first, and an empty balance function counts as no balance, since
  // calling it would throw.
  button_ = new VtoMenuButton(
      MenuPlacement::top, menuWidth, std::nullopt,
      [model = QPointer(model), balance = std::move(balance)] {
        return items(model, balance ? balance() : std::nullopt);
      },
      row_, this);
  button_->setAccessibleName(QStringLiteral("Account menu"));
  button_->setFocusRingRadius(accountmenu::radius);
  // Enter and leave events go to the button, not to this widget, so they are watched there to
  // repaint the row.
  button_->installEventFilter(this);
  connect(button_, &VtoMenuButton::openChanged, this, [this](bool open) {
    row_->open = open;
    row_->update();
  });
  setFixedHeight(int(rowHeight));
  if (model_) {
    connect(model_, &AppModel::changed, this, &AccountMenu::follow);
  }
  // The signal reports only later changes, so the first avatar, placement and geometry are set by
  // hand.
  follow();
}

UserAvatar *AccountMenu::avatar() const {
  return row_->avatar;
}

QString AccountMenu::shownName() const {
  if (!model_ || !model_->stored()) {
    return {};
  }
  const User &user = model_->stored()->user;
  return user.name.isEmpty() ? user.email : user.name;
}

bool AccountMenu::isHovered() const {
  return button_->isHovered();
}

void AccountMenu::setCollapsed(bool collapsed) {
  if (collapsed_ == collapsed) {
    return;
  }
  collapsed_ = collapsed;
  follow();
}

// Reapplies whatever depends on the session or the form. The avatar is placed directly, not left
// to the row's resize event, because collapsing moves it even if the row's size happens to stay
// the same.
void AccountMenu::follow() {
  row_->avatar->setPerson(accountmenu::avatarPerson(model_));
  button_->setPlacement(collapsed_ ? MenuPlacement::right : MenuPlacement::top);
  row_->placeAvatar();
  row_->update();
  layoutButton();
}

void AccountMenu::layoutButton() {
  const int side = int(rowHeight);
  // Collapsed, the button is a centred square: in a widget 60 wide it starts at (60 - 44) / 2 = 8.
  // Expanded, it takes the full width and the offset is 0.
  const int buttonWidth = collapsed_ ? side : width();
  button_->setGeometry((width() - buttonWidth) / 2, 0, buttonWidth, side);
}

void AccountMenu::resizeEvent(QResizeEvent *) {
  layoutButton();
}

bool AccountMenu::eventFilter(QObject *watched, QEvent *event) {
  // The row fills under the pointer, at once.
  if (watched == button_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    // A filter runs before the button handles the event, so the button may not have noted the
    // pointer yet. update() only schedules the painting, which reads isHovered() afterwards; a
    // direct repaint() could draw the old state.
    row_->update();
  }
  return QWidget::eventFilter(watched, event);
}

QString AccountMenu::versionCaption(bool testEdition, const QString &shortVersion) {
  const QString version =
      testEdition ? nextVersionLabel(shortVersion) + QStringLiteral(" (Test)") : shortVersion;
  return QStringLiteral("Version ") + version;
}

// Supplies the running build's edition and version; the form with arguments can be called for
// either edition.
QString AccountMenu::versionCaption() {
  return versionCaption(AppFlavor::isTest(), shortVersion());
}

// The macro has to expand to a string literal. In strict mode a malformed address gives an invalid
// URL instead of a corrected one, and the help entry tests for that before opening it.
QUrl AccountMenu::helpCenter() {
  return QUrl(QStringLiteral(VTO_HELP_CENTER_URL), QUrl::StrictMode);
}

// The list is a snapshot: address and balance are read now, while the actions look at the model
// again when they run.
QList<VtoMenuItem> AccountMenu::items(AppModel *model, std::optional<qint64> balance) {
  QPointer<AppModel> app(model);
  // Makes an action for a tab: the inner function keeps its own copies of the guard and the tab,
  // so it stays usable after this call has returned.
  const auto openSettings = [app](SettingsTab tab) {
    return [app, tab] {
      if (app) {
        app->router()->openSettings(tab);
      }
    };
  };
  QList<VtoMenuItem> rows;
  // The entry is listed without a balance too; only its hint is left out, so a balance that has
  // not loaded is not shown as 0.
  rows << accountmenu::entry(QStringLiteral("credits"), QStringLiteral("Vantoro Credits"),
                             Icons::coins, openSettings(SettingsTab::credits),
                             balance ? std::optional(Format::num(*balance)) : std::nullopt);
  if (model != nullptr && model->stored()) {
    rows << VtoMenuItem::caption(model->stored()->user.email);
  }
  rows << accountmenu::entry(QStringLiteral("settings"), QStringLiteral("Settings"),
                             Icons::settings, openSettings(SettingsTab::account),
                             QStringLiteral("Ctrl+,"));
  rows << accountmenu::entry(QStringLiteral("help"), QStringLiteral("Help center"),
                             Icons::circleHelp, [] {
                               const QUrl address = helpCenter();
                               if (address.isValid()) {
                                 openExternalLink(address);
                               }
                             });
  rows << accountmenu::entry(QStringLiteral("whatsnew"), QStringLiteral("What's new"),
                             Icons::sparkles, [app] {
                               if (app) {
                                 app->showWhatsNew(false);
                               }
                             });
  // The hint precedes the danger flag in entry's parameters, so it is passed as empty here to
  // reach the flag.
  rows << accountmenu::entry(
      QStringLiteral("out"), QStringLiteral("Sign out"), Icons::logOut,
      [app] {
        if (app) {
          // Not awaited: the sign-in screen replaces the window's content when it ends.
          app->signOut();
        }
      },
      std::nullopt, true);
  rows << VtoMenuItem::separator();
  rows << VtoMenuItem::caption(versionCaption());
  return rows;
}

} // namespace vto
