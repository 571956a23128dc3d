#pragma once

#include "models/integrations/ConnectedRegistrar.h"

#include "api/Resource.h"
#include "api/TaskHandle.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class RegistrarRow;
class WorkspaceSession;

// The domain registrars card: the connected registrars in catalogue order, each a row with its
// summary that opens its modal, then the others as tiles to connect (disabled for those who may
// not edit). Placeholders stand in while the catalogue is empty. Each time the card shows it
// loads the catalogue, then the connected list.
class RegistrarsCard final : public QWidget {
  Q_OBJECT

public:
  static constexpr int placeholderCount = 9;

  RegistrarsCard(WorkspaceSession *session, bool canEdit, AppModel *model,
                 QWidget *parent = nullptr);
  ~RegistrarsCard() override;

  const Resource<RegistrarCatalog> &catalog() const { return *catalog_; }
  const Resource<QList<ConnectedRegistrar>> &connected() const { return *connected_; }
  bool canEdit() const { return canEdit_; }

  // The first connected record of `provider`; none when there is none or no list is held.
  std::optional<ConnectedRegistrar> connectedRegistrar(const QString &provider) const;
  // Presents the modal of `provider`.
  void openModal(const RegistrarCatalog::Provider &provider);
  // The catalogue, then the connected list.
  QCoro::Task<> load();
  QCoro::Task<> loadConnected();

  // What shows now: the connected rows and the tiles by provider id, the heading and the
  // placeholders.
  const QList<QPair<QString, RegistrarRow *>> &rows() const { return rows_; }
  const QList<QPair<QString, RegistrarRow *>> &tiles() const { return tiles_; }
  QWidget *addAnotherHeading() const { return heading_; }
  int placeholdersShown() const { return placeholders_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void sync();
  RegistrarRow *makeRow(const RegistrarCatalog::Provider &provider,
                        const ConnectedRegistrar &record);
  RegistrarRow *makeTile(const RegistrarCatalog::Provider &provider);

  QPointer<WorkspaceSession> session_;
  bool canEdit_;
  QPointer<AppModel> model_;
  Resource<RegistrarCatalog> *catalog_;
  Resource<QList<ConnectedRegistrar>> *connected_;
  TaskHandle loading_;
  QWidget *rowsBox_ = nullptr;
  QWidget *heading_ = nullptr;
  QWidget *gridBox_ = nullptr;
  QList<QPair<QString, RegistrarRow *>> rows_;
  QList<QPair<QString, RegistrarRow *>> tiles_;
  int placeholders_ = 0;
};

} // namespace vto
