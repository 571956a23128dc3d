#pragma once

#include "models/integrations/Webhook.h"

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "tables/table/VtoColumn.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class VtoButton;
class VtoErrorState;
class WorkspaceSession;
template <typename Row> class VtoTable;

// A webhook's events in words: "All events" for the ten, one event's label (or its key when the
// catalogue does not know it), else the count and " events".
QString eventsSummary(const QList<QString> &events);

// The webhooks card of owners and admins: the live webhooks with their events, status and last
// delivery, a test delivery, the form to add or edit one, delete to Archived with Undo, and the
// archived view with restore and delete for good. Every success reloads the lists before its
// toast.
class WebhooksCard final : public QWidget {
  Q_OBJECT

public:
  static constexpr double rowHeight = 56;
  static constexpr double actionsWidth = 124;

  WebhooksCard(WorkspaceSession *session, AppModel *model, QWidget *parent = nullptr);
  ~WebhooksCard() override;

  static QList<VtoColumn<Webhook>> liveColumns();
  static QList<VtoColumn<Webhook>> archivedColumns();
  // The last-delivery badge's text and whether it is a failure; none when nothing was sent.
  static std::optional<std::pair<QString, bool>> lastDeliveryBadge(const Webhook &webhook);

  const Resource<WebhookList> &live() const { return *live_; }
  const Resource<WebhookList> &old() const { return *old_; }
  bool showsArchived() const { return showArchived_; }
  const QSet<QString> &testing() const { return testing_; }

  // The live list, and the archived one too while it shows.
  QCoro::Task<> load();
  void newWebhook();
  void edit(const Webhook &webhook);
  QCoro::Task<> test(Webhook webhook);
  QCoro::Task<> deleteWebhook(Webhook webhook);
  QCoro::Task<> restore(Webhook webhook);
  QCoro::Task<> deleteForGood(Webhook webhook);
  void setShowArchived(bool show);

  VtoButton *newButton() const { return new_; }
  VtoButton *archivedButton() const { return archivedButton_; }
  VtoButton *backButton() const { return back_; }
  VtoTable<Webhook> *liveTable() const { return liveTable_; }
  VtoTable<Webhook> *archivedTable() const { return archivedTable_; }
  VtoErrorState *errorState() const { return error_; }
  QWidget *liveView() const { return liveView_; }
  QWidget *archivedView() const { return archivedView_; }

signals:
  void testingChanged();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void sync();
  void start(std::function<QCoro::Task<>()> work);
  QWidget *liveActions(const Webhook &webhook);
  QWidget *archivedActions(const Webhook &webhook);

  QPointer<WorkspaceSession> session_;
  QPointer<AppModel> model_;
  Resource<WebhookList> *live_;
  Resource<WebhookList> *old_;
  bool showArchived_ = false;
  QSet<QString> testing_;
  std::optional<VtoSort> sort_;
  TaskHandle loading_;
  QWidget *liveView_ = nullptr;
  QWidget *archivedView_ = nullptr;
  QWidget *liveBody_ = nullptr;
  VtoButton *new_ = nullptr;
  VtoButton *archivedButton_ = nullptr;
  VtoButton *back_ = nullptr;
  VtoTable<Webhook> *liveTable_ = nullptr;
  VtoTable<Webhook> *archivedTable_ = nullptr;
  VtoErrorState *error_ = nullptr;
};

} // namespace vto
