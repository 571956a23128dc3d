#pragma once

#include "design/controls/VtoControl.h"
#include "models/analytics/AnalyticsOverview.h"
#include "shell/tray/TodayNumbersLoad.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vto {

class AppModel;
class WorkspaceSession;

// One row of the tray panel: an icon and a label on a full-width target that fills on hover at
// once and shows the link cursor.
class MenuRowButton final : public VtoControl {
  Q_OBJECT

public:
  MenuRowButton(const QString &label, QString icon, std::function<void()> action,
                QWidget *parent = nullptr);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void controlStateChanged() override { update(); }

private:
  QString icon_;
};

// The tray panel: the current workspace and the waiting replies, today's numbers (or
// placeholders while they load, or a hint while signed out) and the quick ways into the app.
// It keeps no state: everything is read again from the model whenever what it shows changes.
class MenuBarView final : public QWidget {
  Q_OBJECT

public:
  // `rows` run the rows' actions: "Open Inbox", "Open Dashboard", "Check mail now" and
  // "Open Vantoro", by their labels.
  MenuBarView(AppModel &model, std::function<void(const QString &row)> rows,
              QWidget *parent = nullptr);

  // Reads the model again.
  void rebuild();

  // Today's numbers of the session's dashboard, when its overview holds them.
  static const AnalyticsOverview::Today *todayOf(const WorkspaceSession &session);

protected:
  void paintEvent(QPaintEvent *event) override;
  // Today's numbers load while the panel shows.
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  QPointer<AppModel> model_;
  std::function<void(const QString &)> rows_;
  QMetaObject::Connection overviewChanged_;
  TodayNumbersLoad numbers_;
};

} // namespace vto
