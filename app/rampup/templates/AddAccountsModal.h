#pragma once

#include "models/rampup/RampupItem.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace vto {

class AppModel;
class RampupStore;
class VtoButton;

// The content of "Add accounts": the accounts that can take a template (neither "pool" ones
// nor those already on it), each with its phase and current roadmap, ticked by a click on the
// row or its box. The add button restarts the ticked ones on the template from day 1 today,
// in list order, once at a time and never while another bulk action runs; an answer closes
// the modal (the store's toast tells what was added and skipped), a failure keeps the picks.
class AddAccountsModal final : public QWidget {
  Q_OBJECT

public:
  AddAccountsModal(RampupStore *store, RoadmapTemplate roadmapTemplate, AppModel *model,
                   QWidget *parent = nullptr);

  // Presents it (520 wide), the add button as its Return key, for a member; anyone else gets
  // the error toast "Only members can add accounts." and no modal.
  static AddAccountsModal *present(RampupStore *store, const RoadmapTemplate &roadmapTemplate,
                                   AppModel *model);

  // The rows that can take `roadmapTemplate`, in list order, pointing into `rows`.
  static QList<const RampupItem *> candidates(const QList<RampupItem> &rows,
                                              const RoadmapTemplate &roadmapTemplate);
  // The plan's template name without its length, or "No campaign" without a plan.
  static QString currentRoadmap(const RampupItem &item);

  const RoadmapTemplate &roadmapTemplate() const { return template_; }
  const QSet<QString> &picked() const { return picked_; }
  bool isBusy() const { return busy_; }
  // The candidates' rows, in order; none without candidates.
  QList<QWidget *> rows() const;
  VtoButton *addButton() const { return add_; }
  VtoButton *cancelButton() const { return cancel_; }

  void toggle(const QString &mailboxId);
  void add();

private:
  void showRows();
  void showButtons();
  void setBusy(bool busy);
  void close();

  QPointer<RampupStore> store_;
  RoadmapTemplate template_;
  QPointer<AppModel> model_;
  QSet<QString> picked_;
  bool busy_ = false;
  // The candidates' ids, in list order.
  QStringList shownIds_;
  QVBoxLayout *column_;
  QWidget *list_ = nullptr;
  QList<QWidget *> rows_;
  VtoButton *cancel_;
  VtoButton *add_;
};

} // namespace vto
