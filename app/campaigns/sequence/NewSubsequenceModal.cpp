/*
 * Asks for a name and reply labels, creates a subsequence from them and opens it. The ticked
 * labels live in `labels_`, apart from the checkboxes, which are built again whenever the label
 * resource changes state. `create` checks the input, turns on the saving state and starts a
 * coroutine that reports back through two callbacks: a failure leaves the modal open for another
 * try, a success closes it. The request may outlast the modal, so whatever is touched after it is
 * checked for being alive first.
 */
#include "campaigns/sequence/NewSubsequenceModal.h"

#include "campaigns/CampaignStore.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/Skeleton.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Tokens.h"
#include "models/workspace/ReplyLabel.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

constexpr int newSubsequenceGap = 20;
constexpr int newSubsequenceChoiceGap = 8;

// Runs one create to its end, holding the modal, the app model and the session weakly: the
// subsequence opens only while the session that created it is still the app's current one.
QCoro::Task<> newSubsequenceCreate(std::shared_ptr<CampaignStore> store,
                                   QPointer<NewSubsequenceModal> modal, QPointer<AppModel> model,
                                   QString name, QList<QString> labels,
                                   std::function<void(const QString &)> failed,
                                   std::function<void()> done) {
  // Noted before the request, to be compared with the app's session afterwards: the user may
  // switch workspace while it runs.
  const auto session = store->session();
  QPointer<WorkspaceSession> creator(session.get());
  auto creating = store->createSubsequence(name, labels);
  const auto created = co_await creating;
  if (!created) {
    const APIError error = APIError::wrap(created.error());
    if (modal) {
      // A cancelled request passes an empty message, which the callback takes as nothing to show;
      // it still ends the saving state, so the button works again.
      failed(error.isCancelled() ? QString() : error.userMessage());
    }
    co_return;
  }
  if (modal) {
    // This closes the modal, which may then be gone; the lines below rely on the model and the
    // noted session instead.
    done();
  }
  // The null check on `creator` matters by itself: without it, two missing sessions would compare
  // as equal and the campaign would open.
  if (!model || creator.isNull() || model->session().get() != creator.data()) {
    co_return;
  }
  Router *router = model->router();
  router->setDirection(1);
  router->openCampaign(created->id);
}

} // namespace

void openNewSubsequenceModal(std::shared_ptr<CampaignStore> store, const Campaign &campaign,
                             AppModel *model) {
  if (model == nullptr || !store) {
    return;
  }
  // Filled in by the builder below, which captures it by reference and so must run before
  // `present` returns. If it stays null, no default button is set.
  NewSubsequenceModal *content = nullptr;
  model->overlays()->present(
      QStringLiteral("New subsequence"),
      QStringLiteral("It starts with ") + campaign.name +
          QStringLiteral("\u2019s inboxes, schedule and options, and one step that replies in "
                         "the lead\u2019s conversation."),
      520, [&] {
        content = new NewSubsequenceModal(store, model);
        return content;
      });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->createButton();
  }
}

NewSubsequenceModal::NewSubsequenceModal(std::shared_ptr<CampaignStore> store, AppModel *model,
                                         QWidget *parent)
    : QWidget(parent), store_(std::move(store)), model_(model) {
  setObjectName(QStringLiteral("new-subsequence"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(newSubsequenceGap);

  name_ = new VtoTextField(QStringLiteral("Nurture for Interested"), QString(), std::nullopt, 36,
                           true, true);
  box_ = new VtoField(QStringLiteral("Name"), std::nullopt, std::nullopt, name_);
  column->addWidget(box_);
  // An edit of the name clears the error shown on the field.
  connect(name_, &VtoTextField::textChanged, this, [this] { box_->setError(std::nullopt); });
  // Submitting the field takes the same path as the button, so the checks in `create` apply to
  // both.
  connect(name_, &VtoTextField::submitted, this, &NewSubsequenceModal::create);

  choiceBox_ = new QWidget;
  choiceLines_ = new QVBoxLayout(choiceBox_);
  choiceLines_->setContentsMargins(0, 0, 0, 0);
  choiceLines_->setSpacing(newSubsequenceChoiceGap);
  column->addWidget(
      new VtoField(QStringLiteral("Starts when a reply is labelled"),
                   QStringLiteral("Pick one or more. Unsubscribes never enter: they go on the "
                                  "blocklist."),
                   std::nullopt, choiceBox_));

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(newSubsequenceChoiceGap);
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  create_ = new VtoButton(QStringLiteral("Create subsequence"), std::nullopt,
                          ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(create_);
  column->addStretch(1);
  column->addLayout(buttons);
  connect(create_, &VtoButton::clicked, this, &NewSubsequenceModal::create);
  connect(cancel_, &VtoButton::clicked, this, &NewSubsequenceModal::close);
  connect(store_->replyLabels(), &ResourceBase::stateChanged, this,
          &NewSubsequenceModal::renderChoices);
  // The labels may have been loaded before this modal existed, in which case no signal would come;
  // the first drawing is therefore made by hand.
  renderChoices();
}

NewSubsequenceModal::~NewSubsequenceModal() = default;

void NewSubsequenceModal::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Labels already held are used as they are, and a load still running is not started twice when
  // the widget is shown again.
  if (store_->replyLabels()->value() == nullptr && !loading_.isRunning()) {
    loading_ = TaskHandle::start([store = std::weak_ptr<CampaignStore>(store_)]() -> QCoro::Task<> {
      // The task starts with a weak pointer and holds the store only for the length of the load.
      if (const auto held = store.lock()) {
        auto loading = held->loadSubsequences();
        co_await loading;
      }
    });
  }
}

QList<VtoCheckbox *> NewSubsequenceModal::choices() const {
  // Empty while skeleton lines stand in for the labels, since those are of another type.
  return choiceBox_->findChildren<VtoCheckbox *>(Qt::FindDirectChildrenOnly);
}

// The service's labels in its order, but "unsubscribe", which never starts a subsequence;
// skeleton lines while there is none to offer.
void NewSubsequenceModal::renderChoices() {
  // A layout item does not own its widget, so both are deleted. Deleting at once, not later, keeps
  // `choices` from returning old boxes next to new ones.
  while (QLayoutItem *item = choiceLines_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  QList<ReplyLabel> offered;
  if (const ReplyLabelList *labels = store_->replyLabels()->value()) {
    for (const ReplyLabel &label : labels->items) {
      if (label.key != QStringLiteral("unsubscribe")) {
        offered << label;
      }
    }
  }
  if (offered.isEmpty()) {
    for (const double fraction : {0.5, 0.4, 0.45}) {
      choiceLines_->addWidget(new SkeletonLine(fraction, 14, choiceBox_));
    }
    return;
  }
  for (const ReplyLabel &label : offered) {
    // An empty description counts as none, so the box gets no blank hint.
    const std::optional<QString> hint =
        label.description && !label.description->isEmpty() ? label.description : std::nullopt;
    // The tick comes from `labels_`, so a choice made before a rebuild survives it.
    auto *box = new VtoCheckbox(label.name, hint, labels_.contains(label.key), false, choiceBox_);
    box->setObjectName(label.key);
    connect(box, &VtoCheckbox::toggled, this,
            [this, key = label.key](bool on) { setTicked(key, on); });
    choiceLines_->addWidget(box);
  }
}

// Changes the set alone; called from elsewhere than a box, it leaves that box's tick as it is
// until the next `renderChoices`. Repeating a call has no further effect.
void NewSubsequenceModal::setTicked(const QString &key, bool ticked) {
  if (ticked) {
    labels_.insert(key);
  } else {
    labels_.remove(key);
  }
}

// The checks in their order, each stopping before any request; a second press while one runs
// does nothing.
void NewSubsequenceModal::create() {
  // The trimmed name is both checked and sent, so a name of spaces counts as empty.
  const QString name = name_->text().trimmed();
  if (name.isEmpty()) {
    box_->setError(QStringLiteral("Give the subsequence a name"));
    return;
  }
  if (labels_.isEmpty()) {
    box_->setError(QStringLiteral("Pick at least one label"));
    return;
  }
  if (saving_) {
    return;
  }
  setSaving(true);
  QList<QString> keys(labels_.begin(), labels_.end());
  // A QSet has no fixed order; sorting makes the same ticks give the same request.
  std::sort(keys.begin(), keys.end());
  // The callbacks may run after the modal has been deleted, so they hold this guarded pointer
  // instead of `this`.
  QPointer<NewSubsequenceModal> self(this);
  auto running = newSubsequenceCreate(
      store_, self, model_, name, keys,
      [self](const QString &message) {
        if (!self) {
          return;
        }
        if (!message.isEmpty()) {
          self->box_->setError(message);
        }
        self->setSaving(false);
      },
      [self] {
        if (self) {
          self->setSaving(false);
          self->close();
        }
      });
  Q_UNUSED(running); // runs to its end on its own
}

// The flag, not the button's look, is what stops a second create: the name field can submit
// without the button.
void NewSubsequenceModal::setSaving(bool saving) {
  saving_ = saving;
  create_->setLoading(saving);
}

// Does nothing when the model is gone or no modal is shown, so a late call does no harm to what
// the user opened next.
void NewSubsequenceModal::close() {
  // Only this modal: another one may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
