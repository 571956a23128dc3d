#pragma once

#include "models/integrations/ApiKey.h"

#include "api/BadgeTone.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "tables/table/VtoColumn.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class VtoButton;
class VtoErrorState;
class WorkspaceSession;
template <typename Row> class VtoTable;

// The API keys card: for owners and admins the workspace's keys (each shown by the prefix, "…"
// and its last four characters), a new key made in a modal that shows it whole once, and a
// revoke after a question. Others read one sentence and nothing is asked of the service.
class ApiKeysCard final : public QWidget {
  Q_OBJECT

public:
  ApiKeysCard(WorkspaceSession *session, bool canEdit, AppModel *model, QWidget *parent = nullptr);
  ~ApiKeysCard() override;

  static QList<VtoColumn<ApiKey>> columns();
  // The prefix, "…" and the last four characters.
  static QString displayForm(const ApiKey &key);
  // Every word with an upper-case first letter and the rest in lower case.
  static QString capitalized(const QString &role);
  // The role badge's tone: brand for exactly "admin", else neutral.
  static BadgeTone roleTone(const QString &role);
  // The maker's name, else the e-mail, else "-".
  static QString madeBy(const ApiKey &key);

  const Resource<ApiKeyList> &list() const { return *list_; }
  QCoro::Task<> load();
  void openModal();
  void revoke(const ApiKey &key);

  VtoButton *newButton() const { return new_; }
  VtoTable<ApiKey> *table() const { return table_; }
  VtoErrorState *errorState() const { return error_; }
  QWidget *memberNote() const { return note_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void sync();
  QWidget *rowActions(const ApiKey &key);

  QPointer<WorkspaceSession> session_;
  bool canEdit_;
  QPointer<AppModel> model_;
  Resource<ApiKeyList> *list_;
  std::optional<VtoSort> sort_;
  TaskHandle loading_;
  QWidget *body_ = nullptr;
  VtoButton *new_ = nullptr;
  VtoTable<ApiKey> *table_ = nullptr;
  VtoErrorState *error_ = nullptr;
  QWidget *note_ = nullptr;
};

} // namespace vto
