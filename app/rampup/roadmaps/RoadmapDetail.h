#pragma once

#include "api/APIError.h"
#include "api/Clock.h"
#include "api/TaskHandle.h"
#include "models/rampup/RampupItem.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace vto {

class AppModel;
class RampupStore;
class VtoButton;
class VtoIconButton;
class VtoSegmented;
class WorkspaceSession;

// The content of a mailbox's roadmap modal, 880 wide and titled with the address: its phase,
// provider and template with a button that copies the address; the Roadmap and Warm-up tabs;
// and the footer's warm-up settings, roadmap editing, extension and pause or resume. It holds
// no server data: everything comes from the ramp-up store's list and caches, which it fills
// when shown. Its own work (the load, the placeholder's delay, the "Copied" reset) stops when
// it goes; an action already started runs to its end as the store's work.
class RoadmapDetail final : public QWidget {
  Q_OBJECT

public:
  enum class Tab { roadmap, warmup };

  static constexpr double width = 880;

  RoadmapDetail(RampupStore *store, QString itemId, AppModel *model, QWidget *parent = nullptr);

  // Fetches the mailbox's detail and statistics unless cached, then presents the modal.
  static RoadmapDetail *present(RampupStore *store, const RampupItem &item, AppModel *model);
  // From another page: once the store's first load has ended, the roadmap of that mailbox,
  // only while `session` is still the current one and the ramp-up page shows; for a mailbox
  // it does not list, nothing more.
  static void openFor(AppModel *model, WorkspaceSession *session, const QString &mailboxId);

  // The height of the tab area in a window `height` high.
  static double tabHeight(double height);

  const QString &itemId() const { return itemId_; }
  // The list's row, else the cached detail's.
  std::optional<RampupItem> item() const;
  Tab tab() const { return tab_; }
  void setTab(Tab tab);
  const std::optional<APIError> &error() const { return error_; }
  const std::optional<QString> &statsError() const { return statsError_; }
  bool showsSkeleton() const { return showSkeleton_; }
  bool copied() const { return copied_; }

  // Fills the store's caches: nothing when both hold the mailbox and `force` is false.
  void load(bool force);
  void copyAddress();

  QWidget *header() const { return header_; }
  VtoIconButton *copyButton() const { return copy_; }
  VtoSegmented *tabs() const { return tabs_; }
  QWidget *tabArea() const { return area_; }
  // What the tab area shows now.
  QWidget *tabContent() const { return content_; }
  const QList<VtoButton *> &footerButtons() const { return buttons_; }
  VtoButton *footerButton(const QString &title) const;

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  QCoro::Task<> loading(bool force, CancelToken cancel);
  void showHeader();
  void showContent();
  void showFooter();
  void showHeight();
  bool canEdit() const;
  // Pause, resume or extend as the store's work, then the detail again.
  void act(int action);

  QPointer<RampupStore> store_;
  QString itemId_;
  QPointer<AppModel> model_;
  Tab tab_ = Tab::roadmap;
  std::optional<APIError> error_;
  std::optional<QString> statsError_;
  bool showSkeleton_ = false;
  bool copied_ = false;

  QWidget *header_ = nullptr;
  VtoIconButton *copy_ = nullptr;
  VtoSegmented *tabs_ = nullptr;
  QWidget *area_ = nullptr;
  QStackedLayout *stack_ = nullptr;
  QPointer<QWidget> content_;
  QWidget *footer_ = nullptr;
  QList<VtoButton *> buttons_;
  TaskHandle load_;
  TaskHandle reveal_;
  TaskHandle copiedReset_;
};

} // namespace vto
