/*
 * Builds the form that names a lead list and carries its creation through to a toast.
 * presentNewListModal checks session, store and role, then has the overlays build the widget. The
 * button or the field's submit leads to create, which validates the trimmed name, marks the form
 * busy and hands a coroutine to the store. That coroutine can outlive the form, so it reaches
 * form, store and model through guarded pointers and reports back by clearing the busy state,
 * setting the error or closing the modal.
 */
#include "leads/lists/NewListModal.h"

#include "leads/LeadsStore.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Tokens.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

// Space separators of any script and tabs at both ends; line breaks stay.
QString newListModalTrim(const QString &name) {
  // A tab is a control character in Unicode, not a space separator, so it needs its own test. The
  // category test also takes in the no-break space.
  const auto blank = [](QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
  };
  qsizetype from = 0;
  qsizetype to = name.size();
  while (from < to && blank(name[from])) {
    ++from;
  }
  // Stopping at `from` keeps an all-blank name from running past the start: both indexes end at
  // its length and the result is empty, which create refuses. For a space, a tab, "Leads" and a
  // space, from is 2 and to is 7, so mid(2, 5) gives "Leads".
  while (to > from && blank(name[to - 1])) {
    --to;
  }
  return name.mid(from, to - from);
}

} // namespace

NewListModal::NewListModal(LeadsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));

  field_ = new VtoTextField(QStringLiteral("e.g. Insurance owners, US, Google"), QString(),
                            std::nullopt, 36, true, true);
  field_->setAccessibleName(QStringLiteral("List name"));
  box_ = new VtoField(QStringLiteral("List name"), std::nullopt, std::nullopt, field_);
  column->addWidget(box_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  create_ = new VtoButton(QStringLiteral("Create list"), std::nullopt, ButtonVariant::primary,
                          ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(create_);
  column->addLayout(buttons);

  // An edit drops the old error at once, from both error_ and the field, so the two keep agreeing.
  connect(field_, &VtoTextField::textChanged, this, [this] {
    error_.reset();
    box_->setError(std::nullopt);
  });
  connect(field_, &VtoTextField::submitted, this, &NewListModal::create);
  connect(create_, &VtoButton::clicked, this, &NewListModal::create);
  connect(cancel_, &VtoButton::clicked, this, &NewListModal::close);
}

NewListModal::~NewListModal() = default;

std::optional<QString> NewListModal::nameError() const {
  return error_;
}

void NewListModal::create() {
  // Return in the field and a click both arrive here, so this test is what keeps a second request
  // from starting while one runs.
  if (busy_) {
    return;
  }
  const QString name = newListModalTrim(field_->text());
  if (name.isEmpty()) {
    error_ = QStringLiteral("Give the list a name");
    box_->setError(error_);
    return;
  }
  if (store_.isNull()) {
    return;
  }
  // Set before the coroutine is handed over, so that a run that ends early cannot have its
  // setBusy(false) overwritten by this call.
  setBusy(true);
  QPointer<NewListModal> self(this);
  QPointer<LeadsStore> store = store_;
  QPointer<AppModel> model = model_;
  // The list is made for this workspace: its "Open" must not open the id in another one.
  QPointer<WorkspaceSession> session = store->session();
  // The store runs the create, so that it ends even when the modal closes first.
  store->run([self, store, model, session, name](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto creating =
        store->addToList(LeadTarget::ids({}), std::nullopt, name, std::nullopt, true, true, cancel);
    const auto created = co_await creating;
    // Busy ends before the outcome is looked at, so success, failure and cancellation all pass
    // through here. The form may have been destroyed during the await, which leaves `self` null.
    if (self) {
      self->setBusy(false);
    }
    if (!created) {
      const APIError error = APIError::wrap(created.error());
      // A cancelled request leaves no error text, as there is nothing for the user to correct.
      if (self && !error.isCancelled()) {
        self->error_ = error.userMessage();
        self->box_->setError(self->error_);
      }
      co_return;
    }
    if (self) {
      self->close();
    }
    if (!model) {
      co_return;
    }
    // Copied out because the toast's action can run long after this coroutine, and `created` with
    // it, is gone.
    const QString id = created->id;
    model->toasts()->show(
        QStringLiteral("Created ") + created->name, Toasts::Tone::success,
        Toasts::Action{QStringLiteral("Open"), model.data(), [model, session, id] {
                         // Checked at the click, not when the toast appears: by then the user may
                         // have switched workspace, and the action does nothing.
                         if (!model || !session || model->session().get() != session.data()) {
                           return;
                         }
                         Router *router = model->router();
                         if (router->direction() != 1) {
                           router->setDirection(1);
                         }
                         router->openLeadList(id);
                       }});
  });
}

void NewListModal::setBusy(bool busy) {
  busy_ = busy;
  create_->setLoading(busy);
}

void NewListModal::close() {
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

void presentNewListModal(AppModel *model) {
  if (model == nullptr || !model->session()) {
    return;
  }
  LeadsStore *store = LeadsStore::of(*model->session());
  if (store == nullptr) {
    return;
  }
  WorkspaceSession *session = store->session();
  if (session == nullptr || !session->workspace().role.atLeast(Role::member)) {
    model->toasts()->show(QStringLiteral("Only members can create lists."), Toasts::Tone::error);
    return;
  }
  // The factory lambda fills this by reference. It stays null if the overlays never call the
  // factory, which the test after present allows for.
  NewListModal *content = nullptr;
  model->overlays()->present(
      QStringLiteral("New list"),
      QStringLiteral("Name it after who is in it. Fill it from Search, or import a CSV into it."),
      420, [&] {
        content = new NewListModal(store, model);
        return content;
      });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->createButton();
  }
}

} // namespace vto
