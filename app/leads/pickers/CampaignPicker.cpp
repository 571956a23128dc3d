/*
 * Drives a modal through steps chosen from state: pick a campaign, name a new one, an empty state,
 * or the result. User actions and store news change the fields and then call refresh(), which
 * swaps the step if its key changed and brings the select, the fields and the footer up to date.
 * submit() fixes its inputs, hands a coroutine to the store and returns; the coroutine creates the
 * campaign if asked, adds the leads and writes the outcome back into the picker if it still
 * exists. Pointers to the controls of a step live as long as that step, so each use outside its
 * builder allows for null. Calls on the modal are gated by onDisplay(), because the add can
 * outlast it.
 */
#include "leads/pickers/CampaignPicker.h"

#include "leads/LeadsStore.h"
#include "leads/pickers/AddResultView.h"
#include "leads/pickers/CampaignTargetWords.h"
#include "leads/pickers/UnlockNote.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/widgets/StepSwap.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

// The empty state's mark: the campaigns icon on a soft brand disc.
class CampaignPickerDisc final : public QWidget {
public:
  static constexpr double side = 48;
  static constexpr double iconSide = 22;
  static constexpr double stroke = 1.75;

  CampaignPickerDisc() { setFixedSize(int(side), int(side)); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(resolved(Palette::brandSoft, this));
    painter.drawEllipse(QRectF(0, 0, side, side));
    // Centres the icon: (48 - 22) / 2 leaves 13 on each side of the disc.
    const double at = (side - iconSide) / 2;
    ControlPaint::icon(painter, QRectF(at, at, iconSide, iconSide), QString(Icons::campaigns),
                       resolved(Palette::brand, this), stroke);
  }
};

// Space separators of any script and tabs at both ends; line breaks stay.
QString campaignPickerTrim(const QString &name) {
  const auto blank = [](QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
  };
  // The two ends close in on each other and stop when they meet, so an all-blank name gives an
  // empty string, which submit() refuses. A line break stops the scan: in a tab, a space, "Q3", a
  // space and a line break, the two leading blanks go, but the space before the line break stays.
  qsizetype from = 0;
  qsizetype to = name.size();
  while (from < to && blank(name[from])) {
    ++from;
  }
  while (to > from && blank(name[to - 1])) {
    --to;
  }
  return name.mid(from, to - from);
}

QString campaignPickerPickDescription(const LeadTarget &target) {
  return QStringLiteral("Put ") + campaignTargetWords(target) + QStringLiteral(" in a campaign.");
}

QString campaignPickerNameDescription(const LeadTarget &target) {
  // The singular verb is for a target that lists exactly one id. An empty id list, or a target of
  // another kind, takes "go", since no single lead is known from it.
  const auto *ids = std::get_if<LeadTarget::Ids>(&target.value);
  const bool one = ids != nullptr && ids->ids.size() == 1;
  return QStringLiteral("Name it and ") + campaignTargetWords(target) +
         (one ? QStringLiteral(" goes") : QStringLiteral(" go")) + QStringLiteral(" straight in.");
}

const QString campaignPickerNameHint =
    QStringLiteral("e.g. Insurance owners, US. Press Enter to create it.");

} // namespace

// Builds what outlives a step swap: the placeholder, the step host and the footer. The controls
// inside a step come later from the build methods, through refresh(). A null `store` is accepted;
// the picker then has no campaigns to offer and isLoaded() stays false.
CampaignPicker::CampaignPicker(LeadsStore *store, LeadTarget target, AppModel *model,
                               QWidget *parent)
    : QWidget(parent), store_(store), target_(std::move(target)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));

  placeholder_ = new QWidget;
  auto *bars = new QVBoxLayout(placeholder_);
  bars->setContentsMargins(0, 0, 0, 0);
  bars->setSpacing(int(Tokens::Space::s3));
  bars->addWidget(new SkeletonLine(0.4, 14));
  bars->addWidget(new SkeletonLine(1.0, 36));
  column->addWidget(placeholder_);
  steps_ = new StepSwap;
  column->addWidget(steps_);

  footer_ = new QWidget;
  auto *row = new QHBoxLayout(footer_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s2));
  back_ = new VtoButton(QStringLiteral("Back"), QString(Icons::arrowLeft), ButtonVariant::ghost,
                        ButtonSize::md);
  newCampaign_ = new VtoButton(QStringLiteral("New campaign"), QString(Icons::plus),
                               ButtonVariant::secondary, ButtonSize::md);
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  primary_ =
      new VtoButton(QStringLiteral("Add"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  // A long progress text shortens with an ellipsis rather than widening the modal.
  primary_->setMinimumWidth(primary_->sizeHint().width());
  row->addWidget(back_);
  row->addWidget(newCampaign_);
  row->addStretch();
  row->addWidget(cancel_);
  row->addWidget(primary_);
  column->addWidget(footer_);
  connect(back_, &VtoButton::clicked, this, [this] { switchTo(false); });
  connect(newCampaign_, &VtoButton::clicked, this, [this] { switchTo(true); });
  connect(cancel_, &VtoButton::clicked, this, &CampaignPicker::close);
  connect(primary_, &VtoButton::clicked, this, &CampaignPicker::submit);

  if (store != nullptr) {
    // Connected before the load is started below, so that its state changes reach refresh(). With
    // `this` as the context, the connection ends with the picker.
    connect(&store->campaignList(), &ResourceBase::stateChanged, this, &CampaignPicker::refresh);
  }
  refresh();
  loadCampaigns();
}

CampaignPicker::~CampaignPicker() = default;

// Reads the store afresh on each call, so the answer can differ between two calls once the list
// changes. Without a store or a session it is empty, the same as when every campaign is archived;
// isLoaded() tells a missing store or session apart.
QList<CampaignSummary> CampaignPicker::campaigns() const {
  QList<CampaignSummary> offered;
  if (store_.isNull() || store_->session() == nullptr) {
    return offered;
  }
  if (const CampaignList *list = store_->campaignList().value()) {
    for (const CampaignSummary &campaign : list->items) {
      if (campaign.status != CampaignStatus::archived) {
        offered.append(campaign);
      }
    }
  }
  return offered;
}

bool CampaignPicker::isLoaded() const {
  if (store_.isNull() || store_->session() == nullptr) {
    return false;
  }
  // A value already held counts even while a reload runs, so the step on show isn't replaced by
  // the placeholder. With no value and no load running this is true too, so a failed load ends in
  // the "none" step rather than leaving the placeholder up.
  return store_->campaignList().value() != nullptr || !store_->campaignList().isLoading();
}

std::optional<CampaignPicker::Pick> CampaignPicker::selected() const {
  const QList<CampaignSummary> offered = campaigns();
  // A choice that is no longer offered is passed over but not cleared. With A and B offered and B
  // chosen, archiving B makes this return A; if B is offered again, it is the selection again.
  if (choice_) {
    for (const CampaignSummary &campaign : offered) {
      if (campaign.id == *choice_) {
        return Pick{campaign.id, campaign.name};
      }
    }
  }
  if (!offered.isEmpty()) {
    return Pick{offered.constFirst().id, offered.constFirst().name};
  }
  return std::nullopt;
}

// The order of the tests is the priority. A result outranks everything, and naming outranks
// picking, so campaigns arriving in the list don't pull the user off the name step. The key
// returned is also what refresh() compares to decide on a swap.
QString CampaignPicker::step() const {
  if (result_) {
    return QStringLiteral("result");
  }
  if (creating_) {
    return QStringLiteral("name");
  }
  if (selected()) {
    return QStringLiteral("pick");
  }
  return QStringLiteral("none");
}

// Stores the id without checking that it is offered; selected() does that on reading. Refreshing
// the select is enough, because a choice changes neither the step nor which footer buttons show.
void CampaignPicker::setChoice(const QString &id) {
  choice_ = id;
  refreshSelect();
}

// Used by both the pick and the name step. The box starts from skipOthers_ and writes each click
// back to it, so the setting survives the box being deleted in a swap. One skipBox_ serves both
// because one step is built at a time.
QWidget *CampaignPicker::skipStack() {
  auto *stack = new QWidget;
  auto *column = new QVBoxLayout(stack);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s2));
  skipBox_ =
      new VtoCheckbox(QStringLiteral("Skip leads in other campaigns"), std::nullopt, skipOthers_);
  connect(skipBox_, &VtoCheckbox::clicked, this, [this](bool on) { skipOthers_ = on; });
  column->addWidget(skipBox_, 0, Qt::AlignLeft);
  column->addWidget(new UnlockNote(store_));
  return stack;
}

QWidget *CampaignPicker::buildPick() {
  auto *page = new QWidget;
  auto *column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s4));
  // Created without a value or items; refreshSelect(), which refresh() runs after the build, fills
  // in both.
  select_ = new VtoSelect(QStringLiteral("Campaign"), QString(), QVariant(), true);
  campaignBox_ = new VtoField(QStringLiteral("Campaign"), std::nullopt, error_, select_);
  column->addWidget(campaignBox_);
  column->addWidget(skipStack());
  return page;
}

QWidget *CampaignPicker::buildName() {
  auto *page = new QWidget;
  auto *column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s3));
  // Seeded from name_, so a name typed earlier returns when the user goes back and then opens this
  // step again.
  nameField_ = new VtoTextField(QStringLiteral("Name your campaign"), name_,
                                QString(Icons::campaigns), 36, true, true);
  nameField_->setAccessibleName(QStringLiteral("Campaign name"));
  nameBox_ = new VtoField(QStringLiteral("Campaign name"), std::nullopt, std::nullopt, nameField_);
  connect(nameField_, &VtoTextField::textChanged, this, [this](const QString &text) {
    name_ = text;
    // Typing withdraws the "Name the campaign" message at once. The fields are updated in place,
    // since a rebuild would replace the very text field being typed in. A failure held in error_
    // stays until the next submit or step switch.
    nameError_.reset();
    refreshFields();
  });
  connect(nameField_, &VtoTextField::submitted, this, &CampaignPicker::submit);
  column->addWidget(nameBox_);
  column->addWidget(skipStack());
  return page;
}

QWidget *CampaignPicker::buildNone() {
  auto *page = new QWidget;
  auto *column = new QVBoxLayout(page);
  column->setContentsMargins(0, int(Tokens::Space::s3), 0, int(Tokens::Space::s3));
  column->setSpacing(int(Tokens::Space::s2));
  column->addWidget(new CampaignPickerDisc, 0, Qt::AlignHCenter);
  column->addWidget(new TextBlock(QStringLiteral("No campaigns yet"),
                                  vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                  false, Qt::AlignHCenter | Qt::AlignTop));
  column->addWidget(new TextBlock(
      QStringLiteral("Your leads are ready. Start a campaign and they go straight in."),
      vtoText(Tokens::Typography::small, Palette::textMuted), true,
      Qt::AlignHCenter | Qt::AlignTop));
  return page;
}

// Needs result_ to be set, which step() ensures by returning "result" in that case alone. Outcomes
// with a count of 0 can be passed as they are, because the view leaves them out.
QWidget *CampaignPicker::buildResult() {
  auto *page = new QWidget;
  auto *column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));
  const CampaignAddSum &sum = result_->sum;
  resultView_ = new AddResultView(
      sum.added,
      {{QStringLiteral("Added to ") + result_->campaignName, sum.added, BadgeTone::success},
       {QStringLiteral("Already in this campaign"), sum.alreadyInCampaign, BadgeTone::neutral},
       {QStringLiteral("Skipped: already in another campaign"), sum.inOtherCampaign,
        BadgeTone::warning},
       {QStringLiteral("Skipped: already in a list"), sum.inList, BadgeTone::warning},
       {QStringLiteral("Skipped: unsubscribed or bounced before"), sum.suppressed,
        BadgeTone::warning},
       {QStringLiteral("Skipped: no valid email"), sum.invalid, BadgeTone::danger}});
  column->addWidget(resultView_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  openCampaign_ = new VtoButton(QStringLiteral("Open campaign"), std::nullopt,
                                ButtonVariant::secondary, ButtonSize::md);
  done_ =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(openCampaign_);
  buttons->addWidget(done_);
  column->addLayout(buttons);
  // Hands over a reference into this picker's own result_, which is why openCampaign() copies the
  // id before it closes the modal.
  connect(openCampaign_, &VtoButton::clicked, this, [this] { openCampaign(result_->campaignId); });
  connect(done_, &VtoButton::clicked, this, &CampaignPicker::close);
  return page;
}

// Clears the pointers without deleting anything. It has to run before a build method, which sets
// the pointers of the new step; run afterwards, it would wipe those, and the refresh methods would
// skip the new controls.
void CampaignPicker::forgetStepControls() {
  select_ = nullptr;
  campaignBox_ = nullptr;
  nameBox_ = nullptr;
  nameField_ = nullptr;
  skipBox_ = nullptr;
  resultView_ = nullptr;
  openCampaign_ = nullptr;
  done_ = nullptr;
}

void CampaignPicker::refresh() {
  // A result keeps its step visible even if the campaign list loses its value and loads again.
  // Otherwise an unloaded list hides the step but doesn't tear it down, so its controls and typed
  // text are still there when loading ends.
  const bool loaded = isLoaded() || result_;
  placeholder_->setVisible(!loaded);
  steps_->setVisible(loaded);
  if (loaded) {
    const QString key = step();
    // An unchanged key leaves the step's widgets alone. Store updates arrive here as well, and
    // rebuilding on each would throw away the text field and its focus.
    if (steps_->step().toString() != key) {
      // The swap deletes the step shown with its controls.
      forgetStepControls();
      QWidget *body = nullptr;
      if (key == QLatin1String("result")) {
        body = buildResult();
      } else if (key == QLatin1String("name")) {
        body = buildName();
      } else if (key == QLatin1String("pick")) {
        body = buildPick();
      } else {
        body = buildNone();
      }
      // The first step shown arrives from the front, whatever the direction.
      steps_->setStep(key, forward_ || !steps_->step().isValid(), body);
    }
  }
  // These run even without a swap, because the campaigns, errors and busy state change within a
  // step. They come after the build, so the new controls are filled and done_ exists when the
  // footer picks the default button.
  refreshSelect();
  refreshFields();
  refreshFooter();
}

void CampaignPicker::refreshSelect() {
  if (select_ == nullptr) {
    return;
  }
  const std::optional<Pick> picked = selected();
  select_->setValue(picked ? picked->name : QStringLiteral("Pick a campaign"));
  QList<VtoMenuItem> items;
  // Each item's action holds a guarded pointer, so an action run after the picker is gone does
  // nothing.
  const QPointer<CampaignPicker> self(this);
  for (const CampaignSummary &campaign : campaigns()) {
    // The mark follows selected() rather than choice_, so the first campaign is marked when
    // nothing has been chosen yet.
    items << VtoMenuItem(campaign.id, campaign.name, std::nullopt, false,
                         picked && picked->id == campaign.id, campaign.status.label(), false, false,
                         std::nullopt, [self, id = campaign.id] {
                           if (self) {
                             self->setChoice(id);
                           }
                         });
  }
  select_->setItems(QVariant::fromValue(items));
}

void CampaignPicker::refreshFields() {
  if (campaignBox_ != nullptr) {
    campaignBox_->setError(error_);
  }
  if (nameBox_ != nullptr) {
    // The hint gives way to the missing-name message, which also takes precedence over a failure
    // in error_. With a failure alone, the hint is still passed along with it.
    nameBox_->setHelper(nameError_ ? std::nullopt : std::optional<QString>(campaignPickerNameHint));
    nameBox_->setError(nameError_ ? nameError_ : error_);
  }
}

// Maps the state to buttons: picking shows New campaign, Cancel and Add; naming shows Back and
// "Create and add"; the empty state shows New campaign and Cancel; a result hides the whole
// footer, as that step has its own buttons.
void CampaignPicker::refreshFooter() {
  footer_->setVisible(!result_);
  const bool offered = !campaigns().isEmpty();
  back_->setVisible(creating_);
  back_->setEnabled(!busy_);
  newCampaign_->setVisible(!creating_);
  // Becomes the main action once loading is over and nothing can be picked. While the list is
  // still unloaded it stays secondary, so it doesn't change emphasis if campaigns then arrive.
  newCampaign_->setVariant(isLoaded() && !offered ? ButtonVariant::primary
                                                  : ButtonVariant::secondary);
  cancel_->setVisible(!creating_);
  cancel_->setEnabled(!busy_);
  const bool primaryShown = creating_ || offered;
  primary_->setVisible(primaryShown);
  primary_->setTitle(progress_   ? *progress_
                     : creating_ ? QStringLiteral("Create and add")
                                 : QStringLiteral("Add"));
  // A loading button hides its title: once the store tells how far it got, the text shows on
  // the disabled button instead.
  primary_->setLoading(busy_ && !progress_);
  // While busy without a progress text the button is loading but not disabled here; a further
  // press ends at the busy_ test in submit().
  primary_->setEnabled(isLoaded() && !(busy_ && progress_));

  if (model_.isNull() || !onDisplay()) {
    return;
  }
  // onDisplay() has just shown that there is a modal, so it is read without another test. The
  // default button follows the step: Done for a result, the primary button where it shows, and
  // none in the empty state, where a hidden button must not be the default.
  if (const auto &modal = model_->overlays()->modal(); modal->widgets) {
    QAbstractButton *preferred = nullptr;
    if (result_) {
      preferred = done_;
    } else if (primaryShown) {
      preferred = primary_;
    }
    modal->widgets->defaultButton = preferred;
  }
}

void CampaignPicker::setProgress(std::optional<QString> progress) {
  progress_ = std::move(progress);
  refreshFooter();
}

void CampaignPicker::loadCampaigns() {
  if (store_.isNull() || store_->session() == nullptr) {
    return;
  }
  // The work belongs to the store and may start or go on after the picker is gone, so it captures
  // the store alone, through a guarded pointer. The picker hears of the outcome through
  // stateChanged.
  const QPointer<LeadsStore> store = store_;
  store->run([store](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto loading = store->loadCampaignsIfNeeded(std::move(cancel));
      co_await loading;
    }
  });
}

// Moves between the existing campaigns and the name step. Errors belong to the attempt just left
// and are dropped, while name_, choice_ and skipOthers_ are kept for a return. Once there is a
// result, it does nothing.
void CampaignPicker::switchTo(bool creating) {
  if (result_) {
    return;
  }
  // Set before refresh(), which passes it to the swap as the direction: forward into naming,
  // backward out of it.
  forward_ = creating;
  error_.reset();
  nameError_.reset();
  if (onDisplay()) {
    if (creating) {
      model_->overlays()->retitle(QStringLiteral("New campaign"),
                                  campaignPickerNameDescription(target_));
    } else {
      model_->overlays()->retitle(QStringLiteral("Add to campaign"),
                                  campaignPickerPickDescription(target_));
    }
  }
  creating_ = creating;
  refresh();
}

// Checks the input, fixes what the run will use, then starts it on the store. The busy_ test keeps
// a second press or Enter from starting a second add, and the result_ test keeps a finished picker
// from adding again.
void CampaignPicker::submit() {
  if (busy_ || result_ || store_.isNull() || model_.isNull() || !model_->session()) {
    return;
  }
  const bool creating = creating_;
  if (nameField_ != nullptr) {
    name_ = nameField_->text();
  }
  // The trimmed copy is what gets checked and sent; name_ keeps the text as typed, so the field
  // isn't altered under the user.
  const QString name = campaignPickerTrim(name_);
  // Comes before the loading test, so an empty name is reported even while the list is still
  // loading.
  if (creating && name.isEmpty()) {
    nameError_ = QStringLiteral("Name the campaign");
    refreshFields();
    return;
  }
  if (!isLoaded()) {
    return;
  }
  error_.reset();
  busy_ = true;
  std::optional<Pick> picked;
  if (!creating) {
    // The campaign is settled here, at the press. A later change of choice or of the list can't
    // redirect an add that is already running.
    picked = selected();
    if (!picked) {
      error_ = QStringLiteral("Choose a campaign");
      busy_ = false;
      refresh();
      return;
    }
  }
  // Shows the busy footer and clears an old error before the run starts.
  refresh();

  const QPointer<CampaignPicker> self(this);
  const QPointer<LeadsStore> store = store_;
  const LeadTarget target = target_;
  const bool skipOthers = skipOthers_;
  // The shared end for a failed create or add. It frees the form for another try; a cancelled call
  // does so without a message, since there is nothing to report to the user.
  const auto fail = [self](const APIError &failure) {
    if (!self) {
      return;
    }
    self->busy_ = false;
    const APIError error = APIError::wrap(failure);
    if (!error.isCancelled()) {
      self->error_ = error.userMessage();
    }
    self->refresh();
  };
  // The store runs the add, so that it ends even when the modal closes first.
  store->run([self, store, target, skipOthers, creating, name, picked,
              fail](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    Pick into;
    if (creating) {
      auto making = store->createCampaign(name, cancel);
      const auto made = co_await making;
      if (!made) {
        fail(made.error());
        co_return;
      }
      into = {made->id, made->name};
    } else {
      into = *picked;
    }
    // The store is tested again because it may have been destroyed while the campaign was being
    // created.
    if (!store) {
      co_return;
    }
    auto adding = store->addToCampaign(
        target, into.id, skipOthers,
        [self](const std::optional<QString> &text) {
          // Progress can arrive after the modal was closed or replaced; it is then dropped.
          if (self && self->onDisplay()) {
            self->setProgress(text);
          }
        },
        cancel);
    const auto sum = co_await adding;
    if (!self) {
      co_return;
    }
    // Cleared before either outcome is handled. Left set, the last progress text would stay as the
    // title of the primary button after a failure.
    self->progress_.reset();
    if (!sum) {
      // The name step stays with everything typed, even after the campaign was made: pressing
      // again makes another one.
      fail(sum.error());
      co_return;
    }
    self->busy_ = false;
    // Off display, no result is recorded and nothing is retitled, since the modal now showing, if
    // there is one, belongs to something else.
    if (!self->onDisplay()) {
      self->refresh();
      co_return;
    }
    self->forward_ = true;
    // The title depends on the added count alone. If 40 leads were all in the campaign already,
    // added is 0 and the title reads "Nothing added", while the result still shows 40 under
    // "Already in this campaign".
    self->model_->overlays()->retitle(sum->added > 0 ? QStringLiteral("Added to campaign")
                                                     : QStringLiteral("Nothing added"),
                                      std::nullopt);
    // Must precede refresh(), as step() turns to "result" on it. It is not reset afterwards, so
    // the result is the picker's last step.
    self->result_ = Result{into.id, into.name, *sum};
    self->refresh();
  });
}

void CampaignPicker::openCampaign(const QString &id) {
  // Closing deletes this picker, and `id` may be its own.
  const QString target = id;
  // Copied to a local for the same reason as the id: after close() the members can't be read. The
  // guarded pointer also covers the model going away during the close.
  const QPointer<AppModel> model = model_;
  close();
  if (!model) {
    return;
  }
  Router *router = model->router();
  // The direction is settled before the navigation below, and written only when it differs.
  if (router->direction() != 1) {
    router->setDirection(1);
  }
  router->openCampaign(target);
}

bool CampaignPicker::onDisplay() const {
  if (model_.isNull()) {
    return false;
  }
  // Compares the modal's content with this very picker, so another modal, even another picker,
  // counts as not on display. A true result also means that model_ is set, which switchTo() and
  // close() rely on.
  const auto &modal = model_->overlays()->modal();
  return modal && modal->content() == this;
}

// Dismisses the modal only if it is this picker's, so a late call can't close another one. The
// picker may be deleted by it, so callers must not touch members afterwards.
void CampaignPicker::close() {
  if (onDisplay()) {
    model_->overlays()->dismiss();
  }
}

void presentAddToCampaignPicker(LeadsStore *store, const LeadTarget &target, AppModel *model) {
  if (model == nullptr || store == nullptr) {
    return;
  }
  CampaignPicker *content = nullptr;
  model->overlays()->present(QStringLiteral("Add to campaign"),
                             campaignPickerPickDescription(target), 420, [&] {
                               content = new CampaignPicker(store, target, model);
                               return content;
                             });
  // The refresh in the constructor ran before the picker was the modal's content, so it couldn't
  // set the default button; that is made up for here. isHidden() reflects the button's own
  // setting, whereas isVisible() would also be false while a parent isn't shown yet.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton =
        content->primaryButton()->isHidden() ? nullptr : content->primaryButton();
  }
}

} // namespace vto
