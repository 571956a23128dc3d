/*
 * Asks for a key's name and role, sends them to the service, then swaps the form for a view of the
 * new key inside the same widget. Control runs from make() through a task on the settings store to
 * showKey(). While saving_ is set or token_ holds a key, make() does nothing, so one modal yields
 * at most one key. The task keeps guarded pointers and copies instead of the modal itself, so the
 * done callback still runs after a success when the modal has gone.
 */
#include "settings/connections/NewKeyModal.h"

#include "settings/connections/ApiKeysCard.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/SelectableText.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "models/integrations/ApiKey.h"
#include "models/integrations/RequestsIntegrations.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/Clipboard.h"
#include "overlays/images/Graphemes.h"
#include "settings/SettingsStore.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int newKeyModalSpacing = 16;
constexpr int newKeyModalButtonSpacing = 8;
constexpr int newKeyModalFieldHeight = 36;

// The leading stretch pushes the buttons to the right edge. The form and the key view both use
// this row, so their buttons line up.
QHBoxLayout *newKeyModalButtons() {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(newKeyModalButtonSpacing);
  row->addStretch();
  return row;
}

} // namespace

NewKeyModal::NewKeyModal(WorkspaceSession *session, bool isOwner, Done done, AppModel *model,
                         QWidget *parent)
    : QWidget(parent), session_(session), isOwner_(isOwner), done_(std::move(done)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(newKeyModalSpacing);

  // The form sits in a widget of its own so that showKey() can take it off screen with one hide().
  form_ = new QWidget;
  auto *form = new QVBoxLayout(form_);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(newKeyModalSpacing);
  name_ = new VtoTextField(QString(), QString(), std::nullopt, newKeyModalFieldHeight, true, true);
  name_->setAccessibleName(QStringLiteral("Name"));
  nameBox_ = new VtoField(
      QStringLiteral("Name"),
      QStringLiteral("What will use it, like \u201CZapier\u201D or \u201CReporting\u201D."),
      std::nullopt, name_);
  form->addWidget(nameBox_);

  // Each item pairs the role as it is sent ("viewer") with its capitalized label, so the picker
  // hands back a value that can go into the request unchanged.
  QList<VtoSegmented::Item> items;
  for (const QString &role : roles(isOwner_)) {
    items << VtoSegmented::Item(role, ApiKeysCard::capitalized(role));
  }
  // role_ starts as "member", which roles() lists for owners and others alike, so the first
  // selection is among the items.
  rolePicker_ = new VtoSegmented(items, role_, false);
  rolePicker_->setAccessibleName(QStringLiteral("Role"));
  // The stretch takes the spare width, so the picker is not drawn out over the whole row.
  auto *pickerRow = new QWidget;
  auto *pickerLayout = new QHBoxLayout(pickerRow);
  pickerLayout->setContentsMargins(0, 0, 0, 0);
  pickerLayout->addWidget(rolePicker_);
  pickerLayout->addStretch();
  roleBox_ = new VtoField(QStringLiteral("Role"), roleHelp(role_), std::nullopt, pickerRow);
  form->addWidget(roleBox_);

  auto *buttons = newKeyModalButtons();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  make_ = new VtoButton(QStringLiteral("Make key"), std::nullopt, ButtonVariant::primary,
                        ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(make_);
  form->addLayout(buttons);
  column->addWidget(form_);

  // An edit clears the last error before the length is checked. The field is written back only
  // when Graphemes::cut gives a text for the limit of 60.
  connect(name_, &VtoTextField::textChanged, this, [this] {
    setError(std::nullopt);
    if (const auto cut = Graphemes::cut(name(), nameLimit)) {
      name_->setText(*cut);
    }
  });
  connect(name_, &VtoTextField::submitted, this, &NewKeyModal::make);
  // role_ is what make() sends, so it is set first; the picker's selection and the help under it
  // then follow from it.
  connect(rolePicker_, &VtoSegmented::selectionChanged, this, [this](const QVariant &picked) {
    role_ = picked.toString();
    rolePicker_->setSelection(role_);
    roleBox_->setHelper(roleHelp(role_));
  });
  connect(make_, &VtoButton::clicked, this, &NewKeyModal::make);
  connect(cancel_, &VtoButton::clicked, this, &NewKeyModal::close);
}

NewKeyModal::~NewKeyModal() = default;

// The builder captures locals by reference and moves done out, so it has to run once, and before
// this method returns. Without a model there is no overlay to show in, and the caller gets null.
NewKeyModal *NewKeyModal::present(WorkspaceSession *session, bool isOwner, Done done,
                                  AppModel *model) {
  if (model == nullptr) {
    return nullptr;
  }
  NewKeyModal *content = nullptr;
  model->overlays()->present(QStringLiteral("New API key"), std::nullopt, width, [&] {
    content = new NewKeyModal(session, isOwner, std::move(done), model);
    return content;
  });
  // The button can be registered only now, because the overlay's modal exists after present().
  // Return then presses "Make key" until showKey() takes that away.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->makeButton();
  }
  return content;
}

QStringList NewKeyModal::roles(bool isOwner) {
  QStringList out;
  if (isOwner) {
    out << QStringLiteral("admin");
  }
  out << QStringLiteral("member") << QStringLiteral("viewer");
  return out;
}

// A role other than "admin" and "viewer" gets the words for a member.
QString NewKeyModal::roleHelp(const QString &role) {
  if (role == QLatin1String("admin")) {
    return QStringLiteral(
        "Everything an admin can do, apart from members, features and the AI key.");
  }
  if (role == QLatin1String("viewer")) {
    return QStringLiteral("Reads only.");
  }
  return QStringLiteral(
      "Adds and runs accounts, leads, campaigns and replies. Can\u2019t change settings.");
}

QString NewKeyModal::name() const {
  return name_->text();
}

void NewKeyModal::make() {
  // token_ is not cleared once set, so a late click or Return after the key has come sends no
  // second request.
  if (saving_ || token_) {
    return;
  }
  // QString::trimmed drops white space and line breaks alike.
  const QString trimmed = name().trimmed();
  if (trimmed.isEmpty()) {
    setError(QStringLiteral("Give the key a name"));
    return;
  }
  // This comes before setSaving(), so without a session or store the form stays usable instead of
  // being stuck in its loading state.
  SettingsStore *store = session_ ? SettingsStore::of(*session_) : nullptr;
  if (store == nullptr) {
    return;
  }
  // Set before the task is handed over, so a second click is turned away even if the task has not
  // begun to send.
  setSaving(true);
  // The modal may be deleted while the request is out. The task therefore tests self after each
  // wait and works with its own copies of the body and the callback.
  QPointer<NewKeyModal> self(this);
  QPointer<WorkspaceSession> session = session_;
  const ApiKeyBody body{trimmed, role_};
  const Done done = done_;
  store->run([self, session, body, done](CancelToken cancel) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto sending = session->send(Requests::makeApiKey(body), std::move(cancel));
    const auto answer = co_await sending;
    if (!answer) {
      // A cancelled request leaves no message, but saving ends in both cases so that the form can
      // be used again.
      const APIError error = APIError::wrap(answer.error());
      if (self) {
        if (!error.isCancelled()) {
          self->setError(error.userMessage());
        }
        self->setSaving(false);
      }
      co_return;
    }
    // The key goes straight to the modal; nothing else keeps it.
    if (self) {
      self->showKey(answer->token);
    }
    // The reload waits until the key is on screen, so a slow one does not hold the key back. It
    // runs even when the modal is gone, since the key exists on the service by then.
    if (done) {
      auto reloading = done();
      co_await reloading;
    }
    // The modal may have gone during the reload, so self is tested again.
    if (self) {
      self->setSaving(false);
    }
  });
}

// Builds the second view on the spot and keeps the key in token_, which hasKey() and copyKey()
// read.
void NewKeyModal::showKey(const QString &token) {
  token_ = token;
  // Hidden, not deleted: make() still calls setSaving(false) afterwards, and that touches the
  // buttons inside the form.
  form_->hide();
  made_ = new QWidget;
  auto *column = new QVBoxLayout(made_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(newKeyModalSpacing);
  column->addWidget(new VtoBanner(VtoBanner::Tone::warning,
                                  QStringLiteral("You won\u2019t see it again. Keep it somewhere "
                                                 "safe.")));
  // Named before it holds the key: assistive tools (and Qt's accessibility log) otherwise take
  // a label's text for its name.
  keyText_ = new SelectableText(QString(), Tokens::Typography::mono, Palette::textPrimary, true);
  keyText_->setAccessibleName(QStringLiteral("API key"));
  keyText_->setText(*token_);
  QPointer<NewKeyModal> self(this);
  // The handler holds a guarded pointer and tests it before the toast. The copying itself needs
  // neither the modal nor the session.
  keyText_->setCopyHandler([self](const QString &text) {
    copyPlainText(text, true);
    if (self && self->session_) {
      self->session_->toast(QStringLiteral("Key copied"));
    }
  });
  column->addWidget(new VtoField(QStringLiteral("API key"), std::nullopt, std::nullopt, keyText_));
  auto *buttons = newKeyModalButtons();
  doneButton_ =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::secondary, ButtonSize::md);
  copy_ = new VtoButton(QStringLiteral("Copy key"), QString(Icons::copy), ButtonVariant::primary,
                        ButtonSize::md);
  buttons->addWidget(doneButton_);
  buttons->addWidget(copy_);
  column->addLayout(buttons);
  // layout() is the column set up in the constructor, so the key view takes the place the form
  // had.
  layout()->addWidget(made_);
  connect(doneButton_, &VtoButton::clicked, this, &NewKeyModal::close);
  connect(copy_, &VtoButton::clicked, this, &NewKeyModal::copyKey);
  // The default button was "Make key", which is now hidden. It is cleared only when the overlay's
  // modal is this one, so another modal keeps its own.
  if (model_) {
    if (const auto &shown = model_->overlays()->modal();
        shown && shown->widgets && shown->content() == this) {
      shown->widgets->defaultButton = nullptr;
    }
  }
}

void NewKeyModal::copyKey() {
  if (!token_) {
    return;
  }
  copyPlainText(*token_, true);
  if (session_) {
    session_->toast(QStringLiteral("Key copied"));
  }
}

// Typing calls this with no error on each change, so an unchanged value returns before the field
// is touched.
void NewKeyModal::setError(std::optional<QString> error) {
  if (error_ == error) {
    return;
  }
  error_ = std::move(error);
  nameBox_->setError(error_);
}

// Cancel is disabled while a request is out, so it cannot close the modal before the key arrives.
void NewKeyModal::setSaving(bool saving) {
  saving_ = saving;
  make_->setLoading(saving_);
  cancel_->setEnabled(!saving_);
}

void NewKeyModal::close() {
  // Only this modal: another may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
