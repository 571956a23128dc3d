#pragma once

#include "models/leads/Lead.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace vto {

class AppModel;
class LeadsStore;
class VtoButton;

// The lead card's button row: "Add to list" and "Add to campaign" for this one lead when the
// user's role lets them change data, else "Done", which closes the card. It follows the
// store's session; without a store or session it offers "Done".
class LeadCardFooter final : public QWidget {
  Q_OBJECT

public:
  LeadCardFooter(LeadsStore *store, Lead lead, AppModel *model, QWidget *parent = nullptr);

  // Members, admins and owners of the store's workspace.
  bool mayEdit() const;
  QList<VtoButton *> buttons() const;

private:
  void rebuild();

  QPointer<LeadsStore> store_;
  Lead lead_;
  QPointer<AppModel> model_;
  QHBoxLayout *row_ = nullptr;
};

} // namespace vto
