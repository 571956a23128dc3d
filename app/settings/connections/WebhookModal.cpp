/*
 * Shows the form for adding or editing a webhook and saves what it holds. The chosen event keys
 * live in one set: clicks change that set, and the checkboxes are then redrawn from it. Submitting
 * checks the inputs, then hands the settings store a task that sends the webhook, toasts, awaits
 * the caller's callback and closes the modal. The signing secret comes by a separate request, only
 * for a webhook that already exists. Both tasks hold guarded pointers to the modal and the
 * session, because either may be destroyed while a request is out.
 */
#include "settings/connections/WebhookModal.h"

#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/SelectableText.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "models/integrations/RequestsIntegrations.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/Clipboard.h"
#include "overlays/images/Graphemes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int webhookModalSpacing = 16;
constexpr int webhookModalEventSpacing = 8;
constexpr int webhookModalFieldHeight = 36;

} // namespace

// Positions in this list matter: checkbox i of the form stands for entry i here, and
// eventsToSend() sends in this order. The list is built on the first call and lives until the
// program ends, so references to it stay valid.
const QList<WebhookEventChoice> &webhookEvents() {
  static const QList<WebhookEventChoice> events{
      {WebhookEvent::emailSent, QStringLiteral("Email sent")},
      {WebhookEvent::emailOpened, QStringLiteral("Email opened")},
      {WebhookEvent::linkClicked, QStringLiteral("Link clicked")},
      {WebhookEvent::replyReceived, QStringLiteral("Reply received")},
      {WebhookEvent::autoReplyReceived, QStringLiteral("Auto reply received")},
      {WebhookEvent::emailBounced, QStringLiteral("Email bounced")},
      {WebhookEvent::leadUnsubscribed, QStringLiteral("Lead unsubscribed")},
      {WebhookEvent::leadInterestChanged, QStringLiteral("Lead interest changed")},
      {WebhookEvent::campaignCompleted, QStringLiteral("Campaign completed")},
      {WebhookEvent::accountError, QStringLiteral("Account error")},
  };
  return events;
}

// The chosen events and the switch are set before makeBody() runs, because it reads enabled_ for
// the toggle. The checkboxes are made off and can be matched to events_ only once they exist, so
// syncEvents() comes last.
WebhookModal::WebhookModal(WorkspaceSession *session, std::optional<Webhook> current, Done done,
                           AppModel *model, QWidget *parent)
    : QWidget(parent), session_(session), current_(std::move(current)), done_(std::move(done)),
      model_(model) {
  if (current_) {
    for (const WebhookEventChoice &event : webhookEvents()) {
      // Only catalogue keys enter events_. A key the catalogue lacks has no checkbox; it stays in
      // current_->events, from where submit() adds it back.
      if (current_->events.contains(event.value)) {
        events_.insert(event.value);
      }
    }
    enabled_ = current_->enabled;
  } else {
    // A new webhook starts with replies chosen, so its event check passes without a click.
    events_.insert(WebhookEvent::replyReceived);
  }
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto *scroll = new ModalScroll(maxHeight, makeBody());
  scroll->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroll);
  syncEvents();
}

WebhookModal::~WebhookModal() = default;

// The order of the steps is the order on screen. The text signals are connected after the fields
// are filled, so a stored name or address does not go through the length cut until the text next
// changes.
QWidget *WebhookModal::makeBody() {
  auto *body = new QWidget;
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(webhookModalSpacing);

  name_ = new VtoTextField(QString(), current_ ? current_->name : QString(), std::nullopt,
                           webhookModalFieldHeight, true, true);
  name_->setAccessibleName(QStringLiteral("Name"));
  nameBox_ = new VtoField(QStringLiteral("Name"), std::nullopt, std::nullopt, name_);
  column->addWidget(nameBox_);

  url_ = new VtoTextField(QStringLiteral("https://"), current_ ? current_->url : QString(),
                          std::nullopt, webhookModalFieldHeight, false, true);
  url_->setAccessibleName(QStringLiteral("URL"));
  urlBox_ =
      new VtoField(QStringLiteral("URL"), QStringLiteral("We POST JSON here. It must be https."),
                   std::nullopt, url_);
  column->addWidget(urlBox_);

  auto *choices = new QWidget;
  auto *choiceColumn = new QVBoxLayout(choices);
  choiceColumn->setContentsMargins(0, 0, 0, 0);
  choiceColumn->setSpacing(webhookModalEventSpacing);
  all_ = new VtoCheckbox(QStringLiteral("All events"), std::nullopt, false);
  choiceColumn->addWidget(all_);
  auto *grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(webhookModalEventSpacing);
  grid->setHorizontalSpacing(webhookModalEventSpacing);
  const QList<WebhookEventChoice> &catalogue = webhookEvents();
  for (qsizetype i = 0; i < catalogue.size(); ++i) {
    auto *box = new VtoCheckbox(catalogue.at(i).label, std::nullopt, false);
    // Two columns, filled row by row: entry 3 goes to row 1, column 1, and entry 4 to row 2,
    // column 0.
    grid->addWidget(box, int(i / 2), int(i % 2));
    boxes_ << box;
    const QString value = catalogue.at(i).value;
    // A click changes the set, and syncEvents() then redraws all the boxes from it. That is how
    // All events goes off when one event is taken out, and on when the last one is added.
    connect(box, &VtoCheckbox::clicked, this, [this, value](bool on) {
      if (on) {
        events_.insert(value);
      } else {
        events_.remove(value);
      }
      setEventsError(std::nullopt);
      syncEvents();
    });
  }
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  choiceColumn->addLayout(grid);
  eventsBox_ = new VtoField(QStringLiteral("Events"), std::nullopt, std::nullopt, choices);
  column->addWidget(eventsBox_);
  // Both ways start from an empty set: off leaves it empty, on fills it with the whole catalogue.
  // An empty set is allowed while editing and refused by submit().
  connect(all_, &VtoCheckbox::clicked, this, [this](bool on) {
    events_.clear();
    if (on) {
      for (const WebhookEventChoice &event : webhookEvents()) {
        events_.insert(event.value);
      }
    }
    setEventsError(std::nullopt);
    syncEvents();
  });

  enabledToggle_ =
      new VtoToggle(QStringLiteral("Send events"),
                    QStringLiteral("Pause it to stop sending without deleting it."), enabled_);
  connect(enabledToggle_, &VtoToggle::clicked, this, [this](bool on) {
    enabled_ = on;
    enabledToggle_->setOn(on);
  });
  column->addWidget(enabledToggle_);

  // Only a stored webhook has an id to fetch a secret for. For a new one secretSlot_ and
  // secretButton_ stay null, and revealSecret() returns before anything uses them.
  if (current_) {
    secretSlot_ = new QWidget;
    auto *slot = new QHBoxLayout(secretSlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    secretButton_ = new VtoButton(QStringLiteral("Show secret"), QString(Icons::eye),
                                  ButtonVariant::secondary, ButtonSize::sm);
    slot->addWidget(secretButton_);
    slot->addStretch();
    connect(secretButton_, &VtoButton::clicked, this, &WebhookModal::revealSecret);
    column->addWidget(new VtoField(QStringLiteral("Signing secret"),
                                   QStringLiteral("Check the Vantoro-Signature header with it to "
                                                  "know a request came from us."),
                                   std::nullopt, secretSlot_));
  }

  // Hidden until setFormError() gets a message; it serves failures that are not placed under a
  // field.
  banner_ = new VtoBanner(VtoBanner::Tone::danger, QString());
  banner_->hide();
  column->addWidget(banner_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(webhookModalEventSpacing);
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  save_ = new VtoButton(current_ ? QStringLiteral("Save webhook") : QStringLiteral("Add webhook"),
                        std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  column->addLayout(buttons);

  // An edit takes back the field's error, which is checked again only at the next submit. The text
  // is written back only if cut() returned something, so a name within the limit stays as typed.
  connect(name_, &VtoTextField::textChanged, this, [this] {
    setNameError(std::nullopt);
    if (const auto cut = Graphemes::cut(name_->text(), nameLimit)) {
      name_->setText(*cut);
    }
  });
  // Works as for the name, with urlLimit. An error that the service gave for the address is
  // cleared here too.
  connect(url_, &VtoTextField::textChanged, this, [this] {
    setUrlError(std::nullopt);
    if (const auto cut = Graphemes::cut(url_->text(), urlLimit)) {
      url_->setText(*cut);
    }
  });
  connect(save_, &VtoButton::clicked, this, &WebhookModal::submit);
  connect(cancel_, &VtoButton::clicked, this, &WebhookModal::close);
  return body;
}

// Gives null without a model, since the overlays are reached through it.
WebhookModal *WebhookModal::present(WorkspaceSession *session,
                                    const std::optional<Webhook> &current, Done done,
                                    AppModel *model) {
  if (model == nullptr) {
    return nullptr;
  }
  const QString title =
      current ? QStringLiteral("Edit \u201C") + current->name + QStringLiteral("\u201D")
              : QStringLiteral("New webhook");
  // The builder below captures these locals by reference and moves `done`, so it has to run inside
  // the present() call and no more than once. If it does not run, content stays null and no
  // default button is set.
  WebhookModal *content = nullptr;
  model->overlays()->present(title, std::nullopt, width, [&] {
    content = new WebhookModal(session, current, std::move(done), model);
    return content;
  });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->saveButton();
  }
  return content;
}

bool WebhookModal::isHttpsAddress(const QString &url) {
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("https://\\S+")),
      QRegularExpression::UseUnicodePropertiesOption);
  return pattern.match(url).hasMatch();
}

// Keeps an edit from dropping events that the form cannot show. With linkClicked and emailSent
// chosen, and emailSent, X, X kept, where X is not in the catalogue, the result is emailSent,
// linkClicked, X. A kept key that the catalogue does list counts only if it is chosen, so
// unticking it removes it.
QList<QString> WebhookModal::eventsToSend(const QSet<QString> &chosen, const QList<QString> &kept) {
  QList<QString> out;
  QSet<QString> known;
  for (const WebhookEventChoice &event : webhookEvents()) {
    known.insert(event.value);
    if (chosen.contains(event.value)) {
      out << event.value;
    }
  }
  for (const QString &value : kept) {
    if (!known.contains(value) && !out.contains(value)) {
      out << value;
    }
  }
  return out;
}

// Searches anywhere in the message and in either case: "Invalid URL" goes under the address, "Name
// is taken" to the banner. The choice rests on the wording alone.
bool WebhookModal::concernsAddress(const QString &message) {
  static const QRegularExpression pattern(QStringLiteral("url|address|https"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::UseUnicodePropertiesOption);
  return pattern.match(message).hasMatch();
}

// Relies on boxes_ and the catalogue having the same length and order, as makeBody() leaves them.
// All events is on only if each catalogue key is in the set; nine of the ten leave it off.
void WebhookModal::syncEvents() {
  const QList<WebhookEventChoice> &catalogue = webhookEvents();
  bool every = true;
  for (qsizetype i = 0; i < catalogue.size(); ++i) {
    const bool on = events_.contains(catalogue.at(i).value);
    boxes_.at(i)->setOn(on);
    every = every && on;
  }
  all_->setOn(every);
}

void WebhookModal::submit() {
  if (saving_) {
    return;
  }
  // QString::trimmed drops white space and line breaks alike.
  const QString name = name_->text().trimmed();
  const QString url = url_->text().trimmed();
  // All three setters run before the check below, so each wrong input shows its message and each
  // corrected one loses it. The banner's error is not part of the check, so a save that failed
  // earlier can be tried again unchanged.
  setNameError(name.isEmpty() ? std::optional(QStringLiteral("Give the webhook a name"))
                              : std::nullopt);
  setUrlError(isHttpsAddress(url)
                  ? std::nullopt
                  : std::optional(QStringLiteral("Enter a URL that starts with https://")));
  setEventsError(events_.isEmpty() ? std::optional(QStringLiteral("Pick at least one event"))
                                   : std::nullopt);
  if (nameError_ || urlError_ || eventsError_) {
    return;
  }
  // Without a session or its store nothing is sent, and the form keeps its input.
  SettingsStore *store = session_ ? SettingsStore::of(*session_) : nullptr;
  if (store == nullptr) {
    return;
  }
  const QList<QString> events =
      eventsToSend(events_, current_ ? current_->events : QList<QString>());
  // Set before the task starts, so that a second press meanwhile returns at the top. save() clears
  // it when the request fails, which lets the user try again.
  setSaving(true);
  setFormError(std::nullopt);
  QPointer<WebhookModal> self(this);
  // Like the name, address and events above, the switch is read now and passed by value: edits
  // made while the save runs do not change what is sent.
  const bool enabled = enabled_;
  // The store runs the save, so that it ends even when the modal goes first.
  store->run([self, name, url, events, enabled](CancelToken) -> QCoro::Task<> {
    if (self) {
      auto saving = self->save(name, url, events, enabled);
      co_await saving;
    }
  });
}

QCoro::Task<> WebhookModal::save(QString name, QString url, QList<QString> events, bool enabled) {
  // Everything the save needs after its wait is read now: the modal may go meanwhile.
  QPointer<WebhookModal> self(this);
  QPointer<WorkspaceSession> session = session_;
  // The id decides between updating and adding, and later between the words "saved" and "added" in
  // the toast.
  const std::optional<QString> id = current_ ? std::optional(current_->id) : std::nullopt;
  const Done done = done_;
  if (!session) {
    co_return;
  }
  const WebhookBody body{name, url, events, enabled};
  auto sending = id ? session->send(Requests::updateWebhook(*id, body))
                    : session->send(Requests::addWebhook(body));
  const auto answer = co_await sending;
  if (!answer) {
    const APIError error = APIError::wrap(answer.error());
    if (self) {
      // A cancelled request shows no message, but the form still has to leave its saving state.
      if (!error.isCancelled()) {
        const QString message = error.userMessage();
        if (concernsAddress(message)) {
          self->setUrlError(message);
        } else {
          self->setFormError(message);
        }
      }
      self->setSaving(false);
    }
    co_return;
  }
  // The toast goes through the session and not the form, so the user hears of the save even if the
  // modal has gone.
  if (session) {
    session->toast(QStringLiteral("Webhook \u201C") + name +
                   (id ? QStringLiteral("\u201D saved") : QStringLiteral("\u201D added")));
  }
  // An empty callback is skipped, as calling an empty std::function throws. The reload is awaited
  // here, so the form stays up until it has ended.
  if (done) {
    auto reloading = done();
    co_await reloading;
  }
  if (self) {
    self->close();
    self->setSaving(false);
  }
}

void WebhookModal::revealSecret() {
  if (!current_ || showsSecret()) {
    return;
  }
  SettingsStore *store = session_ ? SettingsStore::of(*session_) : nullptr;
  if (store == nullptr) {
    return;
  }
  QPointer<WebhookModal> self(this);
  QPointer<WorkspaceSession> session = session_;
  const QString id = current_->id;
  store->run([self, session, id](CancelToken cancel) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    // Unlike the save, this request takes the task's cancel token along.
    auto fetching = session->send(Requests::webhookSecret(id), std::move(cancel));
    const auto answer = co_await fetching;
    if (!answer) {
      // The session reports the failure, not the banner, so it is told even without the modal. The
      // button stays, ready for another try.
      if (session) {
        session->report(APIError::wrap(answer.error()));
      }
      co_return;
    }
    if (self) {
      self->showSecret(answer->secret);
    }
  });
}

void WebhookModal::showSecret(const QString &secret) {
  // The button stays on while a request is out, so two presses can bring two answers. The second
  // finds the text in place and is dropped.
  if (showsSecret()) {
    return;
  }
  secretButton_->hide();
  // Named before it holds the secret: assistive tools (and Qt's accessibility log) otherwise
  // take a label's text for its name.
  secretText_ = new SelectableText(QString(), Tokens::Typography::mono, Palette::textPrimary, true);
  secretText_->setAccessibleName(QStringLiteral("Signing secret"));
  secretText_->setText(secret);
  // The secret is copied as one, so that clipboard managers keep no history of it.
  secretText_->setCopyHandler([](const QString &text) { copyPlainText(text, true); });
  // The cast holds because makeBody() gives the slot a QHBoxLayout. The text goes in front of the
  // hidden button with a stretch factor of 1, so it takes the free width.
  static_cast<QHBoxLayout *>(secretSlot_->layout())->insertWidget(0, secretText_, 1);
}

// The box is told only when the error differs, so typing in a field without an error leaves its
// box alone. Passing nullopt clears the error. The setters below follow the same pattern.
void WebhookModal::setNameError(std::optional<QString> error) {
  if (nameError_ != error) {
    nameError_ = std::move(error);
    nameBox_->setError(nameError_);
  }
}

void WebhookModal::setUrlError(std::optional<QString> error) {
  if (urlError_ != error) {
    urlError_ = std::move(error);
    urlBox_->setError(urlError_);
  }
}

void WebhookModal::setEventsError(std::optional<QString> error) {
  if (eventsError_ != error) {
    eventsError_ = std::move(error);
    eventsBox_->setError(eventsError_);
  }
}

void WebhookModal::setFormError(std::optional<QString> error) {
  if (formError_ != error) {
    formError_ = std::move(error);
    // Text and visibility change together: clearing the error empties the banner and hides it.
    banner_->setText(formError_.value_or(QString()));
    banner_->setVisible(formError_.has_value());
  }
}

void WebhookModal::setSaving(bool saving) {
  saving_ = saving;
  save_->setLoading(saving_);
  cancel_->setEnabled(!saving_);
}

// Does nothing once the model is gone or no modal is up, which a save that ends late may meet.
void WebhookModal::close() {
  // Only this modal: another may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
