#pragma once

#include "models/integrations/Webhook.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class AppModel;
class SelectableText;
class VtoBanner;
class VtoButton;
class VtoCheckbox;
class VtoField;
class VtoTextField;
class VtoToggle;
class WorkspaceSession;

// One event a webhook can receive: its key and the words the form and the table show.
struct WebhookEventChoice {
  QString value;
  QString label;
};

// The ten events, in the order of the form's checkboxes and of the events sent.
const QList<WebhookEventChoice> &webhookEvents();

// The webhook form: a new webhook, or an existing one with its signing secret on request. A save
// checks the name, the https address and the events at once, sends them, waits for `done` (the
// card's reload) and closes; a failure keeps the input and shows the service's words under the
// address or in a banner. The secret lives only in this widget: copied as a secret, never
// logged, and gone with the modal.
class WebhookModal final : public QWidget {
  Q_OBJECT

public:
  using Done = std::function<QCoro::Task<>()>;

  static constexpr int width = 520;
  static constexpr int maxHeight = 560;
  static constexpr int nameLimit = 60;
  static constexpr int urlLimit = 2000;

  WebhookModal(WorkspaceSession *session, std::optional<Webhook> current, Done done,
               AppModel *model, QWidget *parent = nullptr);
  ~WebhookModal() override;

  // Presents the form through the app's overlays in place of any modal shown.
  static WebhookModal *present(WorkspaceSession *session, const std::optional<Webhook> &current,
                               Done done, AppModel *model);

  // Whether `url` (already trimmed) is an address the form sends: "https://" in lower case, then
  // at least one character and no white space.
  static bool isHttpsAddress(const QString &url);
  // The events sent for `chosen`: the catalogue's in its order, then those the catalogue does
  // not list in the order `kept` holds them.
  static QList<QString> eventsToSend(const QSet<QString> &chosen, const QList<QString> &kept);
  // Whether a failed save's message concerns the address.
  static bool concernsAddress(const QString &message);

  void submit();
  void revealSecret();
  // Closes the modal when it is still the one on screen.
  void close();

  const QSet<QString> &events() const { return events_; }
  bool isEnabled() const { return enabled_; }
  bool isSaving() const { return saving_; }
  const std::optional<QString> &nameError() const { return nameError_; }
  const std::optional<QString> &urlError() const { return urlError_; }
  const std::optional<QString> &eventsError() const { return eventsError_; }
  const std::optional<QString> &formError() const { return formError_; }
  bool showsSecret() const { return secretText_ != nullptr; }

  VtoTextField *nameField() const { return name_; }
  VtoTextField *urlField() const { return url_; }
  VtoCheckbox *allEventsBox() const { return all_; }
  const QList<VtoCheckbox *> &eventBoxes() const { return boxes_; }
  VtoToggle *enabledToggle() const { return enabledToggle_; }
  VtoButton *secretButton() const { return secretButton_; }
  SelectableText *secretText() const { return secretText_; }
  VtoBanner *banner() const { return banner_; }
  VtoButton *saveButton() const { return save_; }
  VtoButton *cancelButton() const { return cancel_; }
  VtoField *nameBox() const { return nameBox_; }
  VtoField *urlBox() const { return urlBox_; }
  VtoField *eventsBox() const { return eventsBox_; }

private:
  QWidget *makeBody();
  void setNameError(std::optional<QString> error);
  void setUrlError(std::optional<QString> error);
  void setEventsError(std::optional<QString> error);
  void setFormError(std::optional<QString> error);
  void setSaving(bool saving);
  void syncEvents();
  void showSecret(const QString &secret);
  QCoro::Task<> save(QString name, QString url, QList<QString> events, bool enabled);

  QPointer<WorkspaceSession> session_;
  std::optional<Webhook> current_;
  Done done_;
  QPointer<AppModel> model_;
  QSet<QString> events_;
  bool enabled_ = true;
  std::optional<QString> nameError_;
  std::optional<QString> urlError_;
  std::optional<QString> eventsError_;
  std::optional<QString> formError_;
  bool saving_ = false;

  VtoTextField *name_ = nullptr;
  VtoTextField *url_ = nullptr;
  VtoField *nameBox_ = nullptr;
  VtoField *urlBox_ = nullptr;
  VtoField *eventsBox_ = nullptr;
  VtoCheckbox *all_ = nullptr;
  QList<VtoCheckbox *> boxes_;
  VtoToggle *enabledToggle_ = nullptr;
  QWidget *secretSlot_ = nullptr;
  VtoButton *secretButton_ = nullptr;
  SelectableText *secretText_ = nullptr;
  VtoBanner *banner_ = nullptr;
  VtoButton *save_ = nullptr;
  VtoButton *cancel_ = nullptr;
};

} // namespace vto
