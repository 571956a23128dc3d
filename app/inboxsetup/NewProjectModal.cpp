/*
 * Opens and drives a two-step form that makes a setup project. Each change of step builds a new
 * body for the step swapper and clears the pointers to the other step's widgets, while the chosen
 * kind, the name and its error stay in the form and fill the new widgets. The last step checks the
 * name and hands the creation to the store, whose coroutine reaches the form again only through a
 * weak pointer. The form itself changes the overlay only while it is the content of the modal on
 * show.
 */
#include "inboxsetup/NewProjectModal.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/ModeOption.h"
#include "inboxsetup/SetupProjectName.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/widgets/StepSwap.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

const QString newProjectTitle = QStringLiteral("New project");
const QString newProjectKindQuestion = QStringLiteral("What kind of inboxes is this for?");
const QString newProjectNameQuestion = QStringLiteral("Name your project.");

// Gives the body without a parent, so the caller must pass it to something that takes it over. The
// column belongs to the body and comes back through the reference.
QWidget *newProjectStepBody(int spacing, QVBoxLayout *&column) {
  auto *body = new QWidget;
  column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return body;
}

} // namespace

void openNewProjectModal(InboxSetupStore *store, AppModel *model) {
  if (model == nullptr) {
    return;
  }
  // A missing store and a store without a session both end as a null session, and so in the same
  // toast as a role below member.
  const WorkspaceSession *session = store != nullptr ? store->session() : nullptr;
  if (session == nullptr || !session->workspace().role.atLeast(Role::member)) {
    model->toasts()->show(QStringLiteral("Only members can create projects."), Toasts::Tone::error);
    return;
  }
  NewProjectModal *form = nullptr;
  model->overlays()->present(newProjectTitle, newProjectKindQuestion, 420, [&] {
    form = new NewProjectModal(store, model);
    return form;
  });
  // The first step's Return button is bound here because the form is not yet the modal's content
  // while it is being constructed. The form pointer stays null if the builder was not run, and
  // then nothing is bound.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && form) {
    shown->widgets->defaultButton = form->primaryButton();
  }
}

NewProjectModal::NewProjectModal(InboxSetupStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model), swap_(new StepSwap(this)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(swap_);
  swap_->setStep(1, true, kindStep());
}

NewProjectModal::~NewProjectModal() = default;

QWidget *NewProjectModal::kindStep() {
  QVBoxLayout *column = nullptr;
  QWidget *body = newProjectStepBody(int(Tokens::Space::s4), column);
  auto *cards = new QVBoxLayout;
  cards->setSpacing(int(Tokens::Space::s2));
  newOption_ = new ModeOption(
      QStringLiteral("New inboxes"),
      QStringLiteral(
          "Fresh domains from the reseller. The run creates three inboxes on each and connects "
          "them."),
      QString(Icons::plus));
  existingOption_ = new ModeOption(
      QStringLiteral("Existing inboxes"),
      QStringLiteral(
          "Inboxes that already work. The run signs in as each admin and connects them."),
      QString(Icons::mailCheck));
  connect(newOption_, &QAbstractButton::clicked, this, [this] { setMode(SetupMode::newInboxes); });
  connect(existingOption_, &QAbstractButton::clicked, this,
          [this] { setMode(SetupMode::existing); });
  cards->addWidget(newOption_);
  cards->addWidget(existingOption_);
  column->addLayout(cards);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch(1);
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  primary_ = new VtoButton(QStringLiteral("Next"), QString(Icons::arrowRight),
                           ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(primary_);
  column->addLayout(buttons);
  connect(cancel_, &VtoButton::clicked, this, &NewProjectModal::close);
  connect(primary_, &VtoButton::clicked, this, &NewProjectModal::next);
  // These belong to the name step. setNameError() and setBusy() test them for null, so both can be
  // called on either step.
  back_ = nullptr;
  nameField_ = nullptr;
  nameBox_ = nullptr;
  // Marks the card of the kept choice, which after a Back may not be the default one.
  setMode(mode_);
  return body;
}

QWidget *NewProjectModal::nameStep() {
  QVBoxLayout *column = nullptr;
  QWidget *body = newProjectStepBody(int(Tokens::Space::s5), column);
  nameField_ =
      new VtoTextField(QStringLiteral("Spring domains"), name_, std::nullopt, 36, true, true);
  nameField_->setAccessibleName(QStringLiteral("Name"));
  nameBox_ = new VtoField(QStringLiteral("Name"), std::nullopt, nameError_, nameField_);
  column->addWidget(nameBox_);
  // Each edit keeps name_ in step with the field and drops the error, which was about the earlier
  // text.
  connect(nameField_, &VtoTextField::textChanged, this, [this](const QString &text) {
    name_ = text;
    setNameError(std::nullopt);
  });
  // Submitting the field and pressing Create both end in create(), whose busy check lets only one
  // of them through.
  connect(nameField_, &VtoTextField::submitted, this, &NewProjectModal::create);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  back_ = new VtoButton(QStringLiteral("Back"), QString(Icons::arrowLeft), ButtonVariant::ghost,
                        ButtonSize::md);
  buttons->addWidget(back_);
  buttons->addStretch(1);
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  primary_ =
      new VtoButton(QStringLiteral("Create"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(primary_);
  column->addLayout(buttons);
  connect(back_, &VtoButton::clicked, this, &NewProjectModal::back);
  connect(cancel_, &VtoButton::clicked, this, &NewProjectModal::close);
  connect(primary_, &VtoButton::clicked, this, &NewProjectModal::create);
  newOption_ = nullptr;
  existingOption_ = nullptr;
  setBusy(busy_);
  return body;
}

void NewProjectModal::showStep(int step, bool forward) {
  // Set before the body is built: nameStep() ends in setBusy(), which touches the buttons only
  // when step_ is already 2. bindReturn() comes last because the build replaces primary_.
  step_ = step;
  swap_->setStep(step, forward, step == 1 ? kindStep() : nameStep());
  bindReturn();
}

void NewProjectModal::next() {
  if (step_ != 1) {
    return;
  }
  if (isShown()) {
    model_->overlays()->retitle(newProjectTitle, newProjectNameQuestion);
  }
  showStep(2, true);
}

void NewProjectModal::back() {
  // The step must not change while a creation runs, since its answer may have to put an error
  // under the name field.
  if (step_ != 2 || busy_) {
    return;
  }
  if (isShown()) {
    model_->overlays()->retitle(newProjectTitle, newProjectKindQuestion);
  }
  // Read before showStep(), which clears nameField_ as it builds the first step.
  name_ = nameField_->text();
  showStep(1, false);
}

void NewProjectModal::setMode(SetupMode mode) {
  mode_ = mode;
  // The two card pointers are set and cleared together, so testing one covers both.
  if (newOption_ != nullptr) {
    newOption_->setOn(mode == SetupMode::newInboxes);
    existingOption_->setOn(mode == SetupMode::existing);
  }
}

// The error is kept even when there is no name box, and nameStep() hands it to the next one. An
// error left standing at Back is therefore shown again after Next.
void NewProjectModal::setNameError(std::optional<QString> error) {
  nameError_ = std::move(error);
  if (nameBox_ != nullptr) {
    nameBox_->setError(nameError_);
  }
}

void NewProjectModal::setBusy(bool busy) {
  busy_ = busy;
  if (step_ == 2 && back_ != nullptr) {
    back_->setEnabled(!busy);
    cancel_->setEnabled(!busy);
    primary_->setLoading(busy);
  }
}

void NewProjectModal::create() {
  if (busy_ || step_ != 2 || store_.isNull()) {
    return;
  }
  // name_ keeps the text as typed, for the field; what is sent is the result of the check.
  name_ = nameField_->text();
  const std::expected<QString, QString> name = SetupProjectName::check(name_);
  if (!name) {
    setNameError(name.error());
    return;
  }
  setBusy(true);
  // The coroutine works on these copies and never on members through this, because the form may be
  // gone by the time it resumes.
  QPointer<NewProjectModal> self(this);
  QPointer<InboxSetupStore> store = store_;
  QPointer<AppModel> model = model_;
  // The session that makes the project: its page opens only while it is still the one shown.
  QPointer<WorkspaceSession> maker = store->session();
  const SetupMode mode = mode_;
  // The store runs the creation, so that it ends, and the list gains the project, even when
  // the modal closes first.
  store->startWork([self, store, model, maker, mode, name = *name](CancelToken) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto creating = store->createProject(name, mode);
    const std::expected<SetupProject, SetupProblem> made = co_await creating;
    // Done before the answer is looked at, so that a refusal also gives the buttons back for
    // another try.
    if (self) {
      self->setBusy(false);
    }
    if (!made) {
      // A refusal with an empty message puts nothing under the field; the form just stops being
      // busy.
      if (self && !made.error().message.isEmpty()) {
        self->setNameError(made.error().message);
      }
      co_return;
    }
    if (self) {
      self->close();
    }
    // The project exists by now, but its page stays closed if the user has moved to another
    // session. A null maker has to be ruled out first, because it would compare equal to a model
    // that has no session.
    if (model.isNull() || maker.isNull() || model->session().get() != maker.data()) {
      co_return;
    }
    Router *router = model->router();
    if (router->direction() != 1) {
      router->setDirection(1);
    }
    router->openInboxSetupProject(made->id);
  });
}

void NewProjectModal::bindReturn() {
  if (isShown() && model_->overlays()->modal()->widgets) {
    model_->overlays()->modal()->widgets->defaultButton = primary_;
  }
}

bool NewProjectModal::isShown() const {
  return model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this;
}

// Does nothing once another modal has taken this one's place, so a late answer from create()
// cannot dismiss a modal that is not its own.
void NewProjectModal::close() {
  if (isShown()) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
