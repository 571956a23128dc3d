#pragma once

#include "overlays/host/VtoMenuItem.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class AppModel;
class UserAvatar;
class VtoMenuButton;

// The sidebar's account row: the user's avatar and name, opening a menu (upwards, or to the
// right in the rail) with the workspace's credit balance, the user's address, the settings,
// the help centre, the release notes, sign-out and the app's version. In the rail it is the
// avatar alone in a 44-point square.
class AccountMenu final : public QWidget {
  Q_OBJECT

public:
  static constexpr double rowHeight = 44;
  static constexpr double menuWidth = 232;

  // `balance` tells the current workspace's credit balance when the menu opens; none until it
  // has loaded.
  AccountMenu(AppModel *model, std::function<std::optional<qint64>()> balance,
              QWidget *parent = nullptr);

  VtoMenuButton *button() const { return button_; }
  UserAvatar *avatar() const;
  bool isCollapsed() const { return collapsed_; }
  void setCollapsed(bool collapsed);
  // The user's name, else the address; empty without a stored session.
  QString shownName() const;
  bool isHovered() const;

  // The menu's entries for the model's state now and a balance.
  static QList<VtoMenuItem> items(AppModel *model, std::optional<qint64> balance);
  // "Version " and the version: the next version's label with " (Test)" in the test edition,
  // else the short version.
  static QString versionCaption(bool testEdition, const QString &shortVersion);
  static QString versionCaption();
  // The help centre this build names.
  static QUrl helpCenter();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  class Row;
  void follow();
  void layoutButton();

  QPointer<AppModel> model_;
  Row *row_;
  VtoMenuButton *button_;
  bool collapsed_ = false;
};

} // namespace vto
