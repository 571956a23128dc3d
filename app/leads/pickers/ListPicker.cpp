/*
 * Builds the form step of a modal, checks its input, starts the add through the store and swaps in
 * a result step once it succeeds. The controls feed three pieces of input, the choice, the name
 * and the cap, and submit reads them afresh and copies them before the asynchronous work begins.
 * busy_ and result_ gate the flow: submit does nothing while either is set, and filling result_
 * goes together with nulling the pointers to the form's controls. A failed add keeps the form as
 * it was, so submit can run again.
 */
#include "leads/pickers/ListPicker.h"

#include "leads/LeadsStore.h"
#include "leads/pickers/AddResultView.h"
#include "leads/pickers/UnlockNote.h"

#include "core/AppModel.h"
#include "core/Router.h"

#include "api/Format.h"
#include "api/Saturating.h"
#include "design/controls/NumericText.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"
#include "overlays/widgets/FadeOver.h"
#include "overlays/widgets/StepSwap.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vto {

namespace {

const QString listPickerFormStep = QStringLiteral("form");
const QString listPickerResultStep = QStringLiteral("result");

// Space separators of any script and tabs at both ends; line breaks stay.
QString listPickerTrim(const QString &name) {
  const auto blank = [](QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
  };
  // The two ends close in without crossing, so an all-blank name ends with from == to and gives an
  // empty text, which submit treats as a missing name. For two spaces, "US" and one space, from
  // stops at 2 and to at 4, leaving "US".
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

// Takes the number from capMost, as capError does, so the hint and the check cannot drift apart.
QString listPickerCapHint() {
  return QStringLiteral("Leave empty to add every match, up to ") +
         Format::num(ListPicker::capMost) + QStringLiteral(" at a time, newest first.");
}

} // namespace

ListPicker::ListPicker(LeadsStore *store, LeadTarget target, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), target_(std::move(target)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  steps_ = new StepSwap;
  column->addWidget(steps_);
  // The form comes before the refresh below, which fills select_. Building it reads target_ to
  // decide on the cap field, so target_ must already be set.
  steps_->setStep(listPickerFormStep, true, buildForm());
  // Connected before the load is asked for, so no state change of the lists is missed. With a null
  // store the form still appears, but it offers no lists and submit stops short.
  if (store != nullptr) {
    connect(&store->lists(), &ResourceBase::stateChanged, this, &ListPicker::refreshSelect);
  }
  refreshSelect();
  loadListsIfNeeded();
}

ListPicker::~ListPicker() = default;

// Only parses; the range is capError's business. The empty text gives none, which submit passes on
// as no limit.
std::optional<qint64> ListPicker::capValue(const QString &cap) {
  return Format::wholeNumber(cap);
}

// The empty text is let through first, because capValue gives none for it just as it does for bad
// input. "1" and "100000" pass, while "0" and "100001" get the message.
std::optional<QString> ListPicker::capError(const QString &cap) {
  if (cap.isEmpty()) {
    return std::nullopt;
  }
  if (const std::optional<qint64> value = capValue(cap);
      value && *value >= 1 && *value <= capMost) {
    return std::nullopt;
  }
  return QStringLiteral("A whole number from 1 to ") + Format::num(capMost);
}

QString ListPicker::capPlaceholder(const LeadTarget &target) {
  const auto *filter = std::get_if<LeadTarget::Filter>(&target.value);
  if (filter == nullptr || !filter->count) {
    return QStringLiteral("All");
  }
  // One add takes no more than capMost, so the placeholder must not promise more: an exact count
  // of 250,000 reads as "All 100,000".
  const qint64 shown = std::min(filter->count->value, capMost);
  if (filter->count->exact) {
    return QStringLiteral("All ") + Format::num(shown);
  }
  return QStringLiteral("All about ") + Format::value(shown);
}

QList<VtoMenuItem> ListPicker::listItems() const {
  QList<VtoMenuItem> items;
  // The items' actions call setChoice, which a const method cannot do through `this`, hence the
  // cast. The weak pointer makes an action do nothing when the picker has gone before its item is
  // chosen.
  const QPointer<ListPicker> self(const_cast<ListPicker *>(this));
  // Gives each item an action holding its own copy of the id, so nothing refers to the loop's list
  // afterwards.
  const auto choose = [self](const QString &id) {
    return [self, id] {
      if (self) {
        self->setChoice(id);
      }
    };
  };
  items << VtoMenuItem(newChoice, QStringLiteral("New list\u2026"), QString(Icons::plus), false,
                       choice_ == newChoice, std::nullopt, false, false, std::nullopt,
                       choose(newChoice));
  const QList<LeadList> active = store_ ? store_->activeLists() : QList<LeadList>();
  if (!active.isEmpty()) {
    items << VtoMenuItem::separator();
  }
  for (const LeadList &list : active) {
    items << VtoMenuItem(
        list.id, list.name, std::nullopt, false, choice_ == list.id,
        Format::plural(list.leadCount, QStringLiteral("lead"), QStringLiteral("leads")), false,
        false, std::nullopt, choose(list.id));
  }
  return items;
}

// A target of picked ids, or one that already takes the first so many, has its number fixed, so
// only an unlimited filter counts here.
bool ListPicker::everyMatch() const {
  const auto *filter = std::get_if<LeadTarget::Filter>(&target_.value);
  return filter != nullptr && !filter->first;
}

void ListPicker::setChoice(const QString &choice) {
  if (choice_ == choice) {
    return;
  }
  choice_ = choice;
  refreshSelect();
  refreshName();
}

// Returns a widget without a parent for the step swap to take in. The control pointers set here
// stay in use until showResult clears them.
QWidget *ListPicker::buildForm() {
  auto *form = new QWidget;
  auto *column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s4));

  select_ = new VtoSelect(QStringLiteral("List"), QString(), QVariant(), true);
  column->addWidget(new VtoField(QStringLiteral("List"), std::nullopt, std::nullopt, select_));

  nameField_ = new VtoTextField(QStringLiteral("e.g. Insurance owners, US, Google"), QString(),
                                std::nullopt, 36, true, true);
  nameField_->setAccessibleName(QStringLiteral("List name"));
  nameBox_ = new VtoField(QStringLiteral("List name"), std::nullopt, std::nullopt, nameField_);
  column->addWidget(nameBox_);
  // An edit takes the error away at once; submit puts it back if the name is still blank.
  connect(nameField_, &VtoTextField::textChanged, this, [this] {
    nameError_.reset();
    nameBox_->setError(std::nullopt);
  });
  connect(nameField_, &VtoTextField::submitted, this, &ListPicker::submit);

  // For other targets capField_ and capBox_ stay null, which is why submit and refreshCap check
  // for that.
  if (everyMatch()) {
    capField_ =
        new VtoTextField(capPlaceholder(target_), QString(), std::nullopt, 36, false, false);
    capField_->setAccessibleName(QStringLiteral("How many"));
    capBox_ =
        new VtoField(QStringLiteral("How many"), listPickerCapHint(), std::nullopt, capField_);
    column->addWidget(capBox_);
    connect(capField_, &VtoTextField::textChanged, this, &ListPicker::capEdited);
  }

  auto *skips = new QWidget;
  auto *skipColumn = new QVBoxLayout(skips);
  skipColumn->setContentsMargins(0, 0, 0, 0);
  skipColumn->setSpacing(int(Tokens::Space::s2));
  skipCampaigns_ =
      new VtoCheckbox(QStringLiteral("Leads already in a campaign"), std::nullopt, true);
  skipLists_ = new VtoCheckbox(QStringLiteral("Leads already in another list"), std::nullopt, true);
  skipColumn->addWidget(skipCampaigns_, 0, Qt::AlignLeft);
  skipColumn->addWidget(skipLists_, 0, Qt::AlignLeft);
  column->addWidget(
      new VtoField(QStringLiteral("Skip duplicates"), std::nullopt, std::nullopt, skips));

  unlockNote_ = new UnlockNote(store_);
  column->addWidget(unlockNote_);

  banner_ = new VtoBanner(VtoBanner::Tone::danger, QString());
  banner_->hide();
  column->addWidget(banner_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  primary_ = new VtoButton(QString(), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(primary_);
  column->addLayout(buttons);
  connect(cancel_, &VtoButton::clicked, this, &ListPicker::close);
  connect(primary_, &VtoButton::clicked, this, &ListPicker::submit);

  // Has to follow the creation of both nameBox_ and primary_: it sets the row's visibility and
  // gives the button its title, which is empty until now.
  refreshName();
  return form;
}

// Reads result_, so showResult must fill it before calling this.
QWidget *ListPicker::buildResult() {
  auto *page = new QWidget;
  auto *column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));
  const ListAddResult &counts = result_->counts;
  // The headline number counts what went in now plus what is still on its way: 40 added and 60
  // queued give 100. Leads already there or skipped appear only in their own rows.
  resultView_ = new AddResultView(
      saturatingAdd(counts.added, counts.queued),
      {{QStringLiteral("Added to ") + result_->listName, counts.added, BadgeTone::success},
       {QStringLiteral("Adding in the background"), counts.queued, BadgeTone::info},
       {QStringLiteral("Already in this list"), counts.already, BadgeTone::neutral},
       {QStringLiteral("Skipped: already in a campaign or another list"), counts.skipped,
        BadgeTone::warning}});
  column->addWidget(resultView_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  openList_ = new VtoButton(QStringLiteral("Open list"), std::nullopt, ButtonVariant::secondary,
                            ButtonSize::md);
  done_ =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(openList_);
  buttons->addWidget(done_);
  column->addLayout(buttons);
  connect(openList_, &VtoButton::clicked, this, [this] { openList(result_->listId); });
  connect(done_, &VtoButton::clicked, this, &ListPicker::close);
  return page;
}

// The lists can change state after the result step has replaced the form, so this must cope with a
// select that is gone.
void ListPicker::refreshSelect() {
  if (select_ == nullptr || result_) {
    return;
  }
  QString value;
  if (choice_ == newChoice) {
    value = QStringLiteral("New list\u2026");
  } else if (const std::optional<LeadList> held = store_ ? store_->list(choice_) : std::nullopt) {
    value = held->name;
  } else {
    // Also reached when the chosen id is not among the lists the store holds.
    value = QStringLiteral("Pick a list");
  }
  select_->setValue(value);
  select_->setItems(QVariant::fromValue(listItems()));
}

void ListPicker::refreshName() {
  if (nameBox_ == nullptr) {
    return;
  }
  const bool naming = choice_ == newChoice;
  // isHidden reads the row's own flag, where isVisible would also be false while the form itself
  // is off screen. When the row already stands right, no fade starts.
  if (nameBox_->isHidden() == naming) {
    // The name row comes and goes with a fade: the form as it was fades over the new one.
    if (QWidget *form = nameBox_->parentWidget()) {
      // Must run before setVisible, while the form still looks the old way.
      FadeOver::start(form, form, Motion::emphasized(0.22));
    }
    nameBox_->setVisible(naming);
  }
  primary_->setTitle(naming ? QStringLiteral("Create list and add") : QStringLiteral("Add"));
}

// The hint and the error replace each other, so the field never shows both.
void ListPicker::refreshCap() {
  if (capBox_ == nullptr) {
    return;
  }
  const std::optional<QString> rangeError = capError(capField_->text());
  capBox_->setHelper(rangeError ? std::nullopt : std::optional<QString>(listPickerCapHint()));
  capBox_->setError(rangeError);
}

void ListPicker::capEdited(const QString &typed) {
  // Numeric characters stay as typed; the range message says when they are no number.
  showKeptNumbers(capField_->editor(), Format::digitsOnly(typed));
  refreshCap();
}

void ListPicker::loadListsIfNeeded() {
  if (store_) {
    store_->loadListsIfNeeded();
  }
}

void ListPicker::submit() {
  // The result_ check also protects the reads below: after showResult nameField_ and the
  // checkboxes are null.
  if (busy_ || result_) {
    return;
  }
  const bool creating = choice_ == newChoice;
  const QString name = listPickerTrim(nameField_->text());
  if (creating && name.isEmpty()) {
    nameError_ = QStringLiteral("Give the list a name");
    nameBox_->setError(nameError_);
    return;
  }
  const QString cap = capField_ != nullptr ? capField_->text() : QString();
  // Stops without a new message, because capEdited already put this one under the field as the
  // text was typed.
  if (capError(cap)) {
    return;
  }
  if (store_.isNull()) {
    return;
  }
  setError(std::nullopt);
  setBusy(true);
  // Both objects may be deleted while the add is suspended, so the task holds them weakly and gets
  // everything else by value.
  const QPointer<ListPicker> self(this);
  const QPointer<LeadsStore> store = store_;
  // Just one of listId and newName holds a value: the id for an existing list, the trimmed name
  // for a new one.
  const std::optional<QString> listId = creating ? std::nullopt : std::optional(choice_);
  const std::optional<QString> newName = creating ? std::optional(name) : std::nullopt;
  // After the capError check, none can only mean an empty field, or no field at all.
  const std::optional<qint64> limit = capValue(cap);
  const bool skipInLists = skipLists_->isOn();
  const bool skipInCampaigns = skipCampaigns_->isOn();
  const LeadTarget target = target_;
  // The store runs the add, so that it ends even when the modal closes first.
  store->run([self, store, target, listId, newName, limit, skipInLists,
              skipInCampaigns](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto adding = store->addToList(target, listId, newName, limit, skipInLists, skipInCampaigns,
                                   std::move(cancel));
    const auto outcome = co_await adding;
    // The picker may have been deleted during the wait, so this check comes before its members are
    // touched.
    if (!self) {
      co_return;
    }
    self->setBusy(false);
    if (outcome) {
      // When another modal, or none, is on display, showing the result would retitle a modal that
      // is not this picker's.
      if (self->onDisplay()) {
        self->showResult({outcome->id, outcome->name, outcome->result});
      }
      co_return;
    }
    // Everything chosen stays, a new list too: pressing again makes another one.
    const APIError error = APIError::wrap(outcome.error());
    // A cancelled add shows no banner; the form is simply ready again.
    if (!error.isCancelled()) {
      self->setError(error.userMessage());
    }
  });
}

void ListPicker::showResult(Result result) {
  const bool anything = result.counts.added > 0 || result.counts.queued > 0;
  model_->overlays()->retitle(
      anything ? QStringLiteral("Added to list") : QStringLiteral("Nothing added"), std::nullopt);
  // Set before the swap: buildResult reads it, and setBusy, setError and refreshSelect leave the
  // form alone from here on.
  result_ = std::move(result);
  // The swap deletes the form with its controls.
  select_ = nullptr;
  nameBox_ = nullptr;
  nameField_ = nullptr;
  capBox_ = nullptr;
  capField_ = nullptr;
  skipCampaigns_ = nullptr;
  skipLists_ = nullptr;
  unlockNote_ = nullptr;
  banner_ = nullptr;
  cancel_ = nullptr;
  primary_ = nullptr;
  steps_->setStep(listPickerResultStep, true, buildResult());
  // The modal's default button was the form's primary_, which goes with the form. buildResult has
  // set done_ by now, so it can take over.
  if (const auto &modal = model_->overlays()->modal(); modal && modal->widgets) {
    modal->widgets->defaultButton = done_;
  }
}

void ListPicker::openList(const QString &id) {
  // Closing deletes this picker, and `id` may be its own.
  const QString target = id;
  // The model is copied for the same reason as the id: after close() no member may be read.
  const QPointer<AppModel> model = model_;
  close();
  if (!model) {
    return;
  }
  Router *router = model->router();
  if (router->direction() != 1) {
    router->setDirection(1);
  }
  router->openLeadList(target);
}

// primary_ and cancel_ are made and cleared together, so one null check covers both. Cancel is
// disabled while the add runs.
void ListPicker::setBusy(bool busy) {
  busy_ = busy;
  if (primary_ != nullptr && !result_) {
    primary_->setLoading(busy);
    cancel_->setEnabled(!busy);
  }
}

// Passing none clears the error and hides the banner, as submit does before each new attempt.
void ListPicker::setError(std::optional<QString> error) {
  error_ = std::move(error);
  if (banner_ != nullptr && !result_) {
    banner_->setText(error_.value_or(QString()));
    banner_->setVisible(error_.has_value());
  }
}

bool ListPicker::onDisplay() const {
  if (model_.isNull()) {
    return false;
  }
  const auto &modal = model_->overlays()->modal();
  return modal && modal->content() == this;
}

// dismiss() acts on whatever modal is showing, so the check keeps a late call from closing another
// one. The picker may be deleted here, so callers must not use it afterwards.
void ListPicker::close() {
  if (onDisplay()) {
    model_->overlays()->dismiss();
  }
}

void presentAddToListPicker(LeadsStore *store, const LeadTarget &target, AppModel *model) {
  if (model == nullptr || store == nullptr) {
    return;
  }
  // Filled by the callback through its reference capture; it stays null if no picker gets built,
  // which the check below allows for.
  ListPicker *content = nullptr;
  model->overlays()->present(QStringLiteral("Add to list"),
                             QStringLiteral("Put ") + target.words() +
                                 QStringLiteral(" in a list. Lists feed campaigns and exports."),
                             420, [&] {
                               content = new ListPicker(store, target, model);
                               return content;
                             });
  // Set only after present, when the modal and its widgets exist. showResult later moves the
  // default to Done.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->primaryButton();
  }
}

} // namespace vto
