/*
 * Builds and runs the form that adds leads to a campaign from a lead list, CSV text or one typed
 * person. Setters store a choice and then call a render method, which brings the widgets in line
 * with the stored state. add() checks the chosen source, turns it into a request body and sends it
 * in a coroutine that may outlive the form, so the answer touches the form only if it still
 * exists. The lead lists load in a separate task and reach the form through the resource's
 * stateChanged signal.
 */
#include "campaigns/leads/AddLeadsModal.h"

#include "campaigns/CampaignLeads.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/leads/AddLeadsText.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextArea.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "models/campaigns/AddLeadsBody.h"
#include "models/campaigns/AddLeadsResult.h"
#include "models/leads/LeadList.h"
#include "overlays/desktop/OpenFilePanel.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/VtoMenuItem.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

// One way of skipping known people: the value goes into the request, while the label and hint are
// only shown.
struct AddLeadsRule {
  const char *value;
  const char *label;
  const char *hint;
};

// The menu lists the rules in this order.
constexpr AddLeadsRule addLeadsRules[] = {
    {"campaign", "This campaign", "People in other campaigns go in too"},
    {"campaigns", "Any campaign", "One campaign per person"},
    {"workspace", "Any campaign or lead list", "Only people new to the workspace"},
};

// The pointer leads into the static table, so it stays valid and must not be deleted. An unknown
// value gives null, which renderDedupe shows as a blank choice without a hint.
const AddLeadsRule *addLeadsRule(const QString &value) {
  for (const AddLeadsRule &rule : addLeadsRules) {
    if (value == QLatin1String(rule.value)) {
      return &rule;
    }
  }
  return nullptr;
}

VtoTextField *addLeadsInput(const QString &placeholder, bool autofocus = false) {
  return new VtoTextField(placeholder, QString(), std::nullopt, 36, autofocus, true);
}

} // namespace

AddLeadsModal::AddLeadsModal(std::shared_ptr<CampaignStore> store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(std::move(store)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));

  // These three ids are compared as plain strings in setSource and add, so a renamed id must
  // change there too.
  sources_ = new VtoSegmented({SegmentItem(QStringLiteral("list"), QStringLiteral("From a list")),
                               SegmentItem(QStringLiteral("csv"), QStringLiteral("CSV file")),
                               SegmentItem(QStringLiteral("manual"), QStringLiteral("One lead"))},
                              source_, true);
  sources_->setAccessibleName(QStringLiteral("Source"));
  column->addWidget(sources_);
  // setSource also writes the selection back to the control, so a click and a call from code end
  // in the same state.
  connect(sources_, &VtoSegmented::selectionChanged, this,
          [this](const QVariant &selection) { setSource(selection.toString()); });

  // Only the chosen source's block is shown, and the modal takes its height alone.
  listBlock_ = setupList();
  csvBlock_ = setupCsv();
  manualBlock_ = setupManual();
  column->addWidget(listBlock_);
  column->addWidget(csvBlock_);
  column->addWidget(manualBlock_);

  dedupeSelect_ = new VtoSelect(QStringLiteral("Dedupe"), QString(), QVariant(), true);
  dedupeField_ = new VtoField(QStringLiteral("Skip people who are already in"), std::nullopt,
                              std::nullopt, dedupeSelect_);
  column->addWidget(dedupeField_);

  banner_ = new VtoBanner(VtoBanner::Tone::info, QString());
  column->addWidget(banner_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch(1);
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  add_ = new VtoButton(QStringLiteral("Add leads"), std::nullopt, ButtonVariant::primary,
                       ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(add_);
  column->addLayout(buttons);
  connect(cancel_, &VtoButton::clicked, this, &AddLeadsModal::close);
  connect(add_, &VtoButton::clicked, this, &AddLeadsModal::add);

  // Having this as the receiver ends the connection when the form is destroyed, although the
  // resource belongs to the store and can live on.
  connect(store_->leads()->lists(), &ResourceBase::stateChanged, this, &AddLeadsModal::renderLists);
  // From here on the methods use the widgets made above without null checks, so these calls have
  // to stay after all the setup.
  setSource(source_);
  renderLists();
  renderDedupe();
  renderCsvLine();
  renderOutcome();
  // The modal shows as it is made: the lists it offers load now, once while none are held.
  loadLists();
}

AddLeadsModal::~AddLeadsModal() = default;

// Shows the form in the model's modal overlay, and does nothing without both a model and a store.
void AddLeadsModal::open(const std::shared_ptr<CampaignStore> &store, AppModel *model) {
  if (model == nullptr || !store) {
    return;
  }
  // Filled in by the builder lambda, which captures it by reference. It stays null if the builder
  // has not run by the time present returns, and the check below covers that.
  AddLeadsModal *content = nullptr;
  model->overlays()->present(
      QStringLiteral("Add leads"),
      QStringLiteral("Leads on the blocklist or unsubscribed are always skipped."), 720, [&] {
        content = new AddLeadsModal(store, model);
        return content;
      });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    // Makes Add leads the button that Return presses in the modal.
    shown->widgets->defaultButton = content->addButton();
  }
}

// Stacks a skeleton and the real select in one slot, so the field keeps its label while
// renderLists swaps between them.
QWidget *AddLeadsModal::setupList() {
  auto *slot = new QWidget;
  listSlot_ = new QStackedLayout(slot);
  listSkeleton_ = new SkeletonLine(1.0, 36);
  listSelect_ =
      new VtoSelect(QStringLiteral("Lead list"), QStringLiteral("Pick a list"), QVariant(), true);
  listSlot_->addWidget(listSkeleton_);
  listSlot_->addWidget(listSelect_);
  listField_ = new VtoField(QStringLiteral("Lead list"), std::nullopt, std::nullopt, slot);
  return listField_;
}

QWidget *AddLeadsModal::setupCsv() {
  auto *box = new QWidget;
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s2));
  csv_ = new VtoTextArea(
      QStringLiteral(
          "email,firstName,lastName,company\nada@lovelace.example,Ada,Lovelace,Analytical"),
      QString(), 150);
  csv_->setAccessibleName(QStringLiteral("CSV"));
  column->addWidget(csv_);
  auto *row = new QHBoxLayout;
  row->setSpacing(int(Tokens::Space::s2));
  choose_ = new VtoButton(QStringLiteral("Choose a file\u2026"), QString(Icons::upload),
                          ButtonVariant::secondary, ButtonSize::sm);
  row->addWidget(choose_);
  fileLine_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted),
                            false, Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(fileLine_);
  row->addStretch(1);
  counter_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textHint), false,
                           Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(counter_);
  column->addLayout(row);
  connect(choose_, &VtoButton::clicked, this, &AddLeadsModal::chooseFile);
  // Keeps csvText_ in step with typing, because add() and the row counter read that string and not
  // the widget.
  connect(csv_, &VtoTextArea::textChanged, this, [this](const QString &text) {
    csvText_ = text;
    renderCsvLine();
  });
  return new VtoField(QStringLiteral("CSV"),
                      QStringLiteral("A header row with an email column; first name, last name, "
                                     "company and any other columns become variables."),
                      std::nullopt, box);
}

QWidget *AddLeadsModal::setupManual() {
  auto *box = new QWidget;
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s4));
  email_ = addLeadsInput(QStringLiteral("ada@lovelace.example"), true);
  email_->editor()->setAccessibleName(QStringLiteral("Email"));
  column->addWidget(new VtoField(QStringLiteral("Email"), std::nullopt, std::nullopt, email_));
  auto *names = new QHBoxLayout;
  names->setSpacing(int(Tokens::Space::s3));
  firstName_ = addLeadsInput(QStringLiteral("Ada"));
  firstName_->editor()->setAccessibleName(QStringLiteral("First name"));
  lastName_ = addLeadsInput(QStringLiteral("Lovelace"));
  lastName_->editor()->setAccessibleName(QStringLiteral("Last name"));
  names->addWidget(
      new VtoField(QStringLiteral("First name"), std::nullopt, std::nullopt, firstName_));
  names->addWidget(
      new VtoField(QStringLiteral("Last name"), std::nullopt, std::nullopt, lastName_));
  column->addLayout(names);
  company_ = addLeadsInput(QStringLiteral("Analytical Engines"));
  company_->editor()->setAccessibleName(QStringLiteral("Company"));
  column->addWidget(new VtoField(QStringLiteral("Company"), std::nullopt, std::nullopt, company_));
  // Return in a field adds, as the modal's default button does.
  for (VtoTextField *field : {email_, firstName_, lastName_, company_}) {
    // Return and the button can both fire while a request is running; add() ignores the second
    // call.
    connect(field, &VtoTextField::submitted, this, &AddLeadsModal::add);
  }
  return box;
}

// Starts loading the lead lists unless they are already held, there is no session, or an earlier
// load by this form is still running.
void AddLeadsModal::loadLists() {
  Resource<LeadListPage> *lists = store_->leads()->lists();
  const auto session = store_->session();
  if (lists->value() != nullptr || !session || lists_.isRunning()) {
    return;
  }
  // The task holds only weak references, so a slow load does not keep the session or the leads
  // object alive by itself.
  const std::weak_ptr<WorkspaceSession> weak = session;
  QPointer<CampaignLeads> leads = store_->leads();
  lists_ = TaskHandle::start([weak, leads](CancelToken) -> QCoro::Task<> {
    if (!leads) {
      co_return;
    }
    auto loading = leads->lists()->load(
        [weak]() -> QCoro::Task<std::expected<LeadListPage, APIError>> {
          // The session may have ended between the start of the task and this call; that counts as
          // a cancelled load.
          auto session = weak.lock();
          if (!session) {
            co_return std::unexpected(APIError::cancelled());
          }
          auto fetching = CampaignLeads::fetchLeadLists(session);
          // Drops the local strong reference before the wait, so this coroutine does not itself
          // hold the session during the fetch.
          session.reset();
          co_return co_await fetching;
        },
        [weak](const APIError &error) {
          if (const auto session = weak.lock()) {
            // Failures go to the session, if it still exists, and not to the form's banner.
            session->reportAPIError(error);
          }
        });
    co_await loading;
  });
}

// Switches the visible block. Any value other than "list" or "csv" shows the manual form, and
// add() falls back in the same way.
void AddLeadsModal::setSource(const QString &source) {
  source_ = source;
  sources_->setSelection(source);
  const bool list = source == QLatin1String("list");
  const bool csv = source == QLatin1String("csv");
  listBlock_->setVisible(list);
  csvBlock_->setVisible(csv);
  manualBlock_->setVisible(!list && !csv);
  if (!list && !csv) {
    // The constructor calls this before the form is visible, and focus is then left alone. Later
    // switches to the manual form put the cursor in the email field.
    if (isVisible()) {
      email_->editor()->setFocus();
    }
  }
}

void AddLeadsModal::setDedupe(const QString &dedupe) {
  dedupe_ = dedupe;
  renderDedupe();
}

// Rendering again moves the check mark and updates the name shown in the closed select.
void AddLeadsModal::setListId(std::optional<QString> id) {
  listId_ = std::move(id);
  renderLists();
}

// Rebuilds the list menu from the loaded page and the chosen id. It runs on every state change of
// the resource, so it must cope with being called at any stage of loading.
void AddLeadsModal::renderLists() {
  const LeadListPage *page = store_->leads()->lists()->value();
  // No page is held yet: the skeleton stays up and the hint about missing lists is cleared, since
  // it is not known whether there are any.
  if (page == nullptr) {
    listSlot_->setCurrentWidget(listSkeleton_);
    listField_->setHelper(std::nullopt);
    return;
  }
  listSlot_->setCurrentWidget(listSelect_);
  QList<VtoMenuItem> items;
  QString shown = QStringLiteral("Pick a list");
  for (const LeadList &list : page->items) {
    // Archived lists are not offered, so a workspace with nothing but archived lists also gets the
    // "No lists yet" hint.
    if (list.archivedAt) {
      continue;
    }
    const QString id = list.id;
    // With nothing chosen, listId_ is empty and equals no id, so no item is marked and the prompt
    // stays.
    if (listId_ == id) {
      shown = list.name;
    }
    items << VtoMenuItem(
        id, list.name, std::nullopt, false, listId_ == id,
        Format::plural(list.leadCount, QStringLiteral("lead"), QStringLiteral("leads")), false,
        false, std::nullopt, [this, id] { setListId(id); });
  }
  listSelect_->setValue(shown);
  listSelect_->setItems(QVariant::fromValue(items));
  listField_->setHelper(items.isEmpty() ? std::optional(QStringLiteral(
                                              "No lists yet. Build one on the Leads page, or "
                                              "paste a CSV here."))
                                        : std::nullopt);
}

// Rebuilds the whole menu on each change, because the check mark is part of the items and not of
// the select.
void AddLeadsModal::renderDedupe() {
  const AddLeadsRule *current = addLeadsRule(dedupe_);
  dedupeSelect_->setValue(current ? QString::fromUtf8(current->label) : QString());
  dedupeField_->setHelper(current ? std::optional(QString::fromUtf8(current->hint)) : std::nullopt);
  QList<VtoMenuItem> items;
  for (const AddLeadsRule &rule : addLeadsRules) {
    const QString value = QString::fromUtf8(rule.value);
    // The value is captured by copy, as the loop's string is gone by the time the item is picked.
    items << VtoMenuItem(value, QString::fromUtf8(rule.label), std::nullopt, false,
                         value == dedupe_, QString::fromUtf8(rule.hint), false, false, std::nullopt,
                         [this, value] { setDedupe(value); });
  }
  dedupeSelect_->setItems(QVariant::fromValue(items));
}

// Shows the file name only after a file was read, and the row counter only while there is text.
void AddLeadsModal::renderCsvLine() {
  fileLine_->setVisible(fileName_.has_value());
  fileLine_->setText(fileName_.value_or(QString()));
  const QString &text = csvText_;
  counter_->setVisible(!text.isEmpty());
  counter_->setText(text.isEmpty() ? QString() : AddLeadsText::rowCounter(text));
}

// Brings the banner and both buttons in line with result_, error_ and adding_. Call it after
// changing any of them, since nothing else refreshes these widgets.
void AddLeadsModal::renderOutcome() {
  if (result_) {
    // A request can succeed and still add nobody, for instance when all were skipped; that shows
    // as a warning.
    banner_->setTone(result_->added <= 0 ? VtoBanner::Tone::warning : VtoBanner::Tone::info);
    banner_->setText(summary(*result_));
    banner_->setVisible(true);
  } else if (error_) {
    banner_->setTone(VtoBanner::Tone::danger);
    banner_->setText(*error_);
    banner_->setVisible(true);
  } else {
    banner_->setVisible(false);
  }
  // Once leads have been added there is nothing left to cancel, so the button reads Done.
  cancel_->setTitle(result_ ? QStringLiteral("Done") : QStringLiteral("Cancel"));
  add_->setLoading(adding_);
}

// With 3 added of 5 and no skipped text this gives "3 of 5 added."; otherwise the reasons follow
// after "Skipped:".
QString AddLeadsModal::summary(const AddLeadsResult &result) {
  const QString skipped = result.skippedText();
  return Format::num(result.added) + QStringLiteral(" of ") + Format::num(result.total) +
         QStringLiteral(" added") +
         (skipped.isEmpty() ? QStringLiteral(".")
                            : QStringLiteral(". Skipped: ") + skipped + QLatin1Char('.'));
}

// Validates the chosen source, then sends it. Problems found here show in the banner and nothing
// is sent.
void AddLeadsModal::add() {
  if (adding_) {
    return;
  }
  // Clears the message of the last attempt, so that it does not stay up while a new request runs.
  error_.reset();
  // Each branch below sets either this or error_, so an empty body afterwards means that
  // validation failed.
  std::optional<AddLeadsBody> body;
  if (source_ == QLatin1String("list")) {
    if (!listId_) {
      error_ = QStringLiteral("Pick a list.");
    } else {
      body = AddLeadsBody::list(*listId_, dedupe_);
    }
  } else if (source_ == QLatin1String("csv")) {
    const QString &csv = csvText_;
    if (!AddLeadsText::hasHeaderAndRow(csv)) {
      error_ = QStringLiteral("Paste a CSV with a header row and at least one lead.");
    } else {
      // The file name goes along with the text, and is empty if no file was ever chosen.
      body = AddLeadsBody::csv(csv, fileName_, dedupe_);
    }
  } else {
    // Spaces around the address are trimmed before the check, which asks only for an "@": "ada" is
    // refused and " a@b " is sent as "a@b".
    const QString email = AddLeadsText::trimSpaces(email_->text());
    if (!email.contains(QLatin1Char('@'))) {
      error_ = QStringLiteral("Enter the lead\u2019s email.");
    } else {
      QMap<QString, QString> data;
      const auto put = [&data](const char *key, VtoTextField *field) {
        // Blank fields are left out of the map instead of being sent as empty values.
        if (!field->text().isEmpty()) {
          data.insert(QString::fromLatin1(key), field->text());
        }
      };
      put("firstName", firstName_);
      put("lastName", lastName_);
      put("company", company_);
      body = AddLeadsBody::manual(email, data, dedupe_);
    }
  }
  if (!body) {
    renderOutcome();
    return;
  }
  // Must be set before the coroutine is called. A QCoro task runs at once up to its first
  // suspension, so a quick answer could clear the flag first and a later assignment would leave
  // the form stuck loading.
  adding_ = true;
  renderOutcome();
  QPointer<AddLeadsModal> self(this);
  const std::weak_ptr<CampaignStore> weak = store_;
  // Copied because the user can switch to another source while the request is under way, and the
  // answer belongs to the one that was sent.
  const QString source = source_;
  // Not tied to the modal: the add ends, and the store reloads, after the modal has gone.
  auto adding = [](QPointer<AddLeadsModal> self, std::weak_ptr<CampaignStore> weak,
                   AddLeadsBody body, QString source) -> QCoro::Task<> {
    // This strong reference stays in the coroutine's frame to its end, so the store lives at least
    // as long as the request.
    const auto store = weak.lock();
    if (!store) {
      co_return;
    }
    QPointer<CampaignLeads> leads = store->leads();
    auto sending = leads->addLeads(std::move(body));
    const auto answer = co_await sending;
    // The form may have been closed and destroyed during the wait. Nothing of it may be touched
    // before this check.
    if (!self) {
      co_return;
    }
    self->adding_ = false;
    if (answer) {
      self->result_ = std::make_shared<AddLeadsResult>(*answer);
      // Empties the fields, ready for the next person. The chosen list or the CSV text stays as it
      // was.
      if (source == QLatin1String("manual")) {
        for (VtoTextField *field :
             {self->email_, self->firstName_, self->lastName_, self->company_}) {
          field->setText(QString());
        }
      }
    } else if (const APIError error = APIError::wrap(answer.error()); !error.isCancelled()) {
      // A cancelled request leaves no message; the button just stops loading.
      self->error_ = error.userMessage();
    }
    self->renderOutcome();
  }(self, weak, std::move(*body), source);
  Q_UNUSED(adding);
}

void AddLeadsModal::chooseFile() {
  QPointer<AddLeadsModal> self(this);
  // The file name dialog is awaited, so the pointer to the form is passed as a parameter, which is
  // copied into the coroutine's frame. A capture would live in the temporary lambda and be gone
  // when the coroutine resumes.
  auto choosing = [](QPointer<AddLeadsModal> self) -> QCoro::Task<> {
    auto asking = askOpenLocation(QStringLiteral("CSV or text files (*.csv *.tsv *.txt)"));
    const std::optional<QString> path = co_await asking;
    // Without a path, or with the form gone in the meantime, nothing changes.
    if (self && path) {
      self->takeFile(*path);
    }
  }(self);
  Q_UNUSED(choosing);
}

// Reads the file into the CSV field. On failure the earlier text and file name stay, and the
// reason appears in the banner.
void AddLeadsModal::takeFile(const QString &path) {
  auto read = AddLeadsText::readFile(path);
  if (!read) {
    error_ = read.error();
    renderOutcome();
    return;
  }
  // Only the name is kept, without its folder. It has to be set before setCsv, which renders the
  // line that shows it.
  fileName_ = QFileInfo(path).fileName();
  setCsv(std::move(*read));
}

void AddLeadsModal::setCsv(QString text) {
  csvText_ = std::move(text);
  // The text area turns CR LF and CR into its own line ends; what is sent is the text as
  // held, so a file goes unchanged.
  csv_->setText(csvText_);
  // Called directly so that the file name and counter are refreshed even if the text area reports
  // no change, as when the same text is loaded again.
  renderCsvLine();
}

void AddLeadsModal::close() {
  // Dismisses only if the modal on show is this form, so a late call cannot close another one that
  // has taken its place.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
