/*
 * Shows and renames the open workspace, with everything on screen derived from the store's
 * workspace resource, the typed name and two flags. The constructor builds the cards and connects
 * the resource's signals and the field's edits to sync, which redraws the whole tab from the
 * current state. Renaming goes through save, which marks the tab as saving, lets the store do the
 * work and clears the mark when it ends. The store and the tab can each go while a rename runs, so
 * the coroutine holds both through QPointer and checks them again after waiting.
 */
#include "settings/workspace/WorkspaceTab.h"

#include "settings/SettingsStore.h"
#include "settings/workspace/DeleteWorkspaceModal.h"
#include "settings/workspace/WorkspaceDetails.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/FocusHold.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/WindowDefaultButton.h"
#include "design/foundation/Icons.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double workspaceTabPadding = 24;
constexpr int workspaceTabRowSpacing = 12;
constexpr int workspaceTabCardSpacing = 24;

} // namespace

WorkspaceTab::WorkspaceTab(SettingsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // One parent for all cards lets sync swap them for the error state with a single hide.
  cards_ = new QWidget(this);
  auto *stack = new QVBoxLayout(cards_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(workspaceTabCardSpacing);
  column->addWidget(cards_);
  // Each setup function appends its card to the stack, so the order of these calls is the order on
  // screen.
  setupNameCard();
  details_ = new WorkspaceDetails;
  stack->addWidget(details_);
  setupDeleteCard();
  // The cards keep their own heights at the top of whatever room the tab is given.
  stack->addStretch(1);
  // Without a store the tab is still built, and sync then treats the workspace as not loaded. The
  // refreshing signal matters too, since it drives the error state's retry indicator.
  if (store_) {
    connect(&store_->workspace(), &ResourceBase::stateChanged, this, &WorkspaceTab::sync);
    connect(&store_->workspace(), &ResourceBase::refreshingChanged, this, &WorkspaceTab::sync);
  }
  // The first sync needs the field, the details and the delete card, so it runs after they are all
  // made.
  sync();
}

WorkspaceTab::~WorkspaceTab() = default;

void WorkspaceTab::setupNameCard() {
  auto *content = new QWidget;
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(workspaceTabRowSpacing);
  field_ =
      new VtoTextField(QStringLiteral("Workspace name"), QString(), std::nullopt, 36, false, false);
  field_->setAccessibleName(QStringLiteral("Workspace name"));
  field_->setMaximumWidth(fieldWidth);
  row->addWidget(field_, 1);
  connect(field_, &VtoTextField::textChanged, this, &WorkspaceTab::sync);
  connect(field_, &VtoTextField::submitted, this, &WorkspaceTab::save);
  // The role is read once here: save_ stays null for the tab's lifetime if it is below admin now,
  // which is why sync checks the pointer.
  if (mayEdit()) {
    save_ =
        new VtoButton(QStringLiteral("Save"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
    row->addWidget(save_);
    connect(save_, &VtoButton::clicked, this, &WorkspaceTab::save);
    // Return anywhere on the tab saves, as in a form whose default button is Save.
    new WindowDefaultButton(save_, this);
  }
  // Takes the width the field can't use beyond fieldWidth, which keeps Save next to the field.
  row->addStretch(0);
  nameCard_ = new VtoCard(QStringLiteral("Name"),
                          mayEdit() ? QStringLiteral("What the workspace is called everywhere.")
                                    : QStringLiteral("Only admins can rename the workspace."),
                          false, workspaceTabPadding, content);
  cards_->layout()->addWidget(nameCard_);
}

void WorkspaceTab::setupDeleteCard() {
  auto *content = new QWidget;
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  auto *button = new VtoButton(QStringLiteral("Delete workspace\u2026"), QString(Icons::trash),
                               ButtonVariant::dangerOutline, ButtonSize::md);
  row->addWidget(button);
  connect(button, &VtoButton::clicked, this,
          [this] { DeleteWorkspaceModal::present(store_, model_); });
  deleteCard_ = new VtoCard(QStringLiteral("Delete workspace"),
                            QStringLiteral("Removes every campaign, lead, mailbox and message in "
                                           "it. This can\u2019t be undone."),
                            false, workspaceTabPadding, content);
  cards_->layout()->addWidget(deleteCard_);
}

// Without a store or a session there is no role to check, and the answer is no.
bool WorkspaceTab::mayEdit() const {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  return session != nullptr && session->workspace().role.atLeast(Role::admin);
}

QString WorkspaceTab::name() const {
  return field_->text();
}

// With nothing loaded there is no name to compare, so any name that isn't empty passes. With
// "Acme" loaded, typing "Acme" again gives false and "Acme 2" gives true.
bool WorkspaceTab::canSave() const {
  const QString trimmed = SettingsStore::trimmedName(name());
  if (trimmed.isEmpty()) {
    return false;
  }
  const WorkspaceDetail *held = store_ ? store_->workspace().value() : nullptr;
  return held == nullptr || trimmed != held->name;
}

void WorkspaceTab::save() {
  // The button, the field's submit and the window's default button all lead here, so saving_ is
  // what stops a second rename from starting while one runs.
  if (!canSave() || saving_ || store_.isNull()) {
    return;
  }
  setSaving(true);
  QPointer<WorkspaceTab> self(this);
  QPointer<SettingsStore> store = store_;
  // Read now, because the field may have changed, or gone with the tab, by the time the coroutine
  // uses it.
  const QString typed = name();
  // The store runs the rename, so that it ends even when the tab goes first.
  store->run([self, store, typed](CancelToken) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto renaming = store->rename(typed);
    const bool renamed = co_await renaming;
    // The tab may have been destroyed during the wait; the rename has ended by then, and only the
    // display update is skipped.
    if (!self) {
      co_return;
    }
    // On success the field takes the name the store now holds, which leaves nothing to save. After
    // a failure the typed text stays for another try.
    if (renamed && store) {
      if (const WorkspaceDetail *held = store->workspace().value()) {
        self->field_->setText(held->name);
      }
    }
    // Reached after success and failure alike, since a saving_ left set would block later saves.
    self->setSaving(false);
  });
}

// An empty optional compares unequal to each role, so it falls through to the last line without a
// check of its own.
QString WorkspaceTab::roleSummary(const std::optional<Role> &role) {
  if (role == Role::owner) {
    return QStringLiteral("Everything, including deleting the workspace.");
  }
  if (role == Role::admin) {
    return QStringLiteral("Manage members, settings and every campaign.");
  }
  if (role == Role::member) {
    return QStringLiteral("Run campaigns, leads and inboxes.");
  }
  return QStringLiteral("Read-only.");
}

void WorkspaceTab::setSaving(bool saving) {
  saving_ = saving;
  sync();
}

// Picks one of three displays: the error state when there is a failure and no data, placeholders
// when there is neither, and the filled cards when there is data. A failed reload with data still
// held therefore keeps the cards.
void WorkspaceTab::sync() {
  const WorkspaceDetail *held = store_ ? store_->workspace().value() : nullptr;
  const std::optional<APIError> failure = store_ ? store_->workspace().error() : std::nullopt;
  if (held == nullptr && failure) {
    // Made on the first failure and reused for later ones, so the retry handler is connected just
    // once.
    if (error_ == nullptr) {
      error_ = new VtoErrorState(QStringLiteral("Couldn\u2019t load the workspace"), *failure);
      layout()->addWidget(error_);
      connect(error_, &VtoErrorState::retry, this, [this] {
        if (store_) {
          store_->run([store = store_](CancelToken cancel) -> QCoro::Task<> {
            if (store) {
              auto loading = store->load(std::move(cancel));
              co_await loading;
            }
          });
        }
      });
    } else {
      error_->setError(*failure);
    }
    // store_ can't be null here, since the failure was read from it.
    error_->setRetrying(store_->workspace().refreshing());
    error_->show();
    cards_->hide();
    return;
  }
  if (error_ != nullptr) {
    error_->hide();
  }
  cards_->show();
  if (held != nullptr && !seeded_) {
    // Set before the text, so that a sync triggered by the field's textChanged finds the seeding
    // done and doesn't repeat it.
    seeded_ = true;
    field_->setText(held->name);
  }
  // Staying disabled until the workspace is loaded keeps the user from typing a name that the
  // seeding above would replace.
  field_->setEnabled(mayEdit() && held != nullptr);
  details_->show(held, store_ ? store_->session() : nullptr);
  if (save_ != nullptr) {
    save_->setLoading(saving_);
    const bool savable = canSave();
    // Saved, the button is off until the next edit; its focus goes back to the name rather
    // than down the window's chain to the details.
    if (!savable) {
      takeFocusFrom(save_, field_);
    }
    // The focus has to move before this call, because Qt passes it on to the next widget as soon
    // as a focused one is disabled.
    save_->setEnabled(savable);
  }
  // The service's permission decides, not the role: a missing canDelete counts as no, and the card
  // stays hidden until the workspace is loaded.
  deleteCard_->setVisible(held != nullptr && held->canDelete.value_or(false));
}

} // namespace vto
