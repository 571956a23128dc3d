#pragma once

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/settings/FeatureSwitches.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QVBoxLayout;

namespace vto {

class AppModel;
class SettingsStore;
class VtoBanner;
class VtoCard;
class VtoErrorState;
class VtoToggle;
class WorkspaceSession;

// The Features tab: owners and admins switch whole pages of the app off or on for everyone in
// the workspace; the sidebar follows each answer at once. While the router names a page the
// user was moved away from, a banner says which one is off and how to bring it back. Leaving
// the tab forgets that page.
class FeaturesTab final : public QWidget {
  Q_OBJECT

public:
  // `store` runs the switches, so that a switch still reaches the sidebar after the tab has
  // gone.
  FeaturesTab(WorkspaceSession *session, SettingsStore *store, AppModel *model,
              QWidget *parent = nullptr);
  ~FeaturesTab() override;

  // The line under a switch: its description, then when it changed last and by whom when the
  // service says when.
  static QString statusLine(const FeatureSwitches::Item &item);

  // Switches one feature at once on screen and asks the service; a refusal puts that switch
  // back.
  void switchFeature(const FeatureSwitches::Item &item, bool on);
  // Loads the switches again; ends when the load has.
  QCoro::Task<> load();

  const Resource<FeatureSwitches> &list() const { return *list_; }
  const QSet<QString> &busy() const { return busy_; }
  // In the service's order; none while nothing is loaded.
  const QList<VtoToggle *> &toggles() const { return toggles_; }
  VtoBanner *banner() const { return banner_; }
  VtoCard *card() const { return card_; }
  VtoErrorState *errorState() const { return error_; }
  // None from admin up.
  QWidget *memberNote() const { return note_; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  bool mayEdit() const;
  void startLoad();
  void sync();
  void syncBanner();
  void syncToggles(const FeatureSwitches &switches);
  void setBusy(const QString &key, bool busy);
  void forgetOffFeature();

  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  QPointer<AppModel> model_;
  Resource<FeatureSwitches> *list_;
  QSet<QString> busy_;
  TaskHandle loading_;
  VtoBanner *banner_ = nullptr;
  VtoCard *card_ = nullptr;
  QWidget *body_ = nullptr;
  QVBoxLayout *rows_ = nullptr;
  QList<QWidget *> skeletons_;
  QList<VtoToggle *> toggles_;
  // The toggle whose focus the tab holds while its switch runs.
  QPointer<VtoToggle> refocus_;
  VtoErrorState *error_ = nullptr;
  QWidget *note_ = nullptr;
};

} // namespace vto
