#pragma once

#include "core/Page.h"

#include <QMap>
#include <QPointer>
#include <QScrollArea>

namespace vto {

class AppModel;
class SettingsMenuRow;
class TextBlock;
struct StoredSession;

// The settings page's menu: the four groups, each titled, with a row per tab the current
// workspace's plan shows. It follows the router's tab, and a click on a row sets it. Which tabs
// show is read afresh from the stored session whenever the app model changes.
class SettingsMenu final : public QScrollArea {
  Q_OBJECT

public:
  static constexpr int width = 176;
  static constexpr int groupSpacing = 16;
  static constexpr int rowSpacing = 2;
  static constexpr int titlePadding = 12;
  static constexpr int titleBottom = 4;

  explicit SettingsMenu(AppModel *model, QWidget *parent = nullptr);

  // Whether the menu lists `tab` for this stored session (none when signed out).
  static bool shows(SettingsTab tab, const StoredSession *stored);

  // The row of `tab`; hidden rows too.
  SettingsMenuRow *row(SettingsTab tab) const { return rows_.value(tab); }
  QList<TextBlock *> groupTitles() const { return titles_; }

  // Shows the rows the stored session allows and marks the selected one.
  void sync();

private:
  QPointer<AppModel> model_;
  QMap<SettingsTab, SettingsMenuRow *> rows_;
  QList<TextBlock *> titles_;
};

} // namespace vto
