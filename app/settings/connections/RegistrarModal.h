#pragma once

#include "models/integrations/ConnectedRegistrar.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace vto {

class AppModel;
class SettingsStore;
class TextBlock;
class VtoBanner;
class VtoButton;
class VtoTextField;
class WorkspaceSession;

// One registrar's modal: the key form that connects it (or replaces the keys of a connected
// one), and for a connected registrar its domains with a search, "Replace keys" and
// "Disconnect" for those who may edit. A save checks every field is filled, sends the keys as
// typed, waits for `done` (the card's reload), then toasts and closes. The typed keys live in
// this widget only: they are never logged and go with it.
class RegistrarModal final : public QWidget {
  Q_OBJECT

public:
  using Done = std::function<QCoro::Task<>()>;

  static constexpr int width = 420;
  static constexpr int listHeight = 220;

  RegistrarModal(WorkspaceSession *session, RegistrarCatalog::Provider provider,
                 std::optional<ConnectedRegistrar> connected, std::optional<QString> serverIp,
                 bool canEdit, Done done, AppModel *model, QWidget *parent = nullptr);
  ~RegistrarModal() override;

  // Presents the modal through the app's overlays in place of any modal shown.
  static RegistrarModal *present(WorkspaceSession *session,
                                 const RegistrarCatalog::Provider &provider,
                                 const std::optional<ConnectedRegistrar> &connected,
                                 const std::optional<QString> &serverIp, bool canEdit, Done done,
                                 AppModel *model);

  // The domains of `domains` that hold `query` (already trimmed and lower-cased), in order;
  // every domain for an empty query.
  static QList<QString> matches(const QList<QString> &domains, const QString &query);
  // The part of a connection's label before its first " · ".
  static QString labelHead(const QString &label);
  // The registrar's page for keys, only for an address whose scheme is exactly "https".
  static std::optional<QUrl> keysLink(const QString &keysUrl);

  void submit();
  void disconnect();

  const QMap<QString, QString> &values() const { return values_; }
  const std::optional<QString> &problem() const { return problem_; }
  bool isSaving() const { return saving_; }
  bool isReplacing() const { return replacing_; }
  bool showsForm() const;
  bool showsConnected() const;

  // The key form's pieces; a field by its catalogue key.
  QWidget *field(const QString &key) const { return fields_.value(key); }
  VtoButton *primaryButton() const { return primary_; }
  VtoButton *cancelButton() const { return cancel_; }
  // The "Get your keys" link; none without an https page.
  QAbstractButton *keysLinkButton() const { return link_; }
  VtoBanner *banner() const { return banner_; }
  QWidget *serverIpView() const { return serverIp_; }
  // The connected view's pieces.
  VtoTextField *searchField() const { return search_; }
  TextBlock *countLine() const { return count_; }
  TextBlock *missLine() const { return miss_; }
  // The domains the list shows now.
  const QList<QString> &shownDomains() const { return shown_; }
  VtoButton *replaceButton() const { return replace_; }
  VtoButton *disconnectButton() const { return disconnect_; }

  // Closes the modal when it is still the one on screen.
  void close();

private:
  QWidget *makeForm();
  QWidget *makeConnected();
  void setProblem(std::optional<QString> problem);
  void setSaving(bool saving);
  void setReplacing(bool replacing);
  void filterChanged();
  void syncMode();

  QPointer<WorkspaceSession> session_;
  RegistrarCatalog::Provider provider_;
  std::optional<ConnectedRegistrar> connected_;
  std::optional<QString> serverIpValue_;
  bool canEdit_;
  Done done_;
  QPointer<AppModel> model_;
  QMap<QString, QString> values_;
  std::optional<QString> problem_;
  bool saving_ = false;
  bool replacing_ = false;
  QList<QString> shown_;

  QWidget *form_ = nullptr;
  QWidget *connectedView_ = nullptr;
  QMap<QString, QWidget *> fields_;
  VtoButton *primary_ = nullptr;
  VtoButton *cancel_ = nullptr;
  QAbstractButton *link_ = nullptr;
  VtoBanner *banner_ = nullptr;
  QWidget *serverIp_ = nullptr;
  VtoTextField *search_ = nullptr;
  TextBlock *count_ = nullptr;
  TextBlock *miss_ = nullptr;
  QWidget *list_ = nullptr;
  VtoButton *replace_ = nullptr;
  VtoButton *disconnect_ = nullptr;
};

} // namespace vto
