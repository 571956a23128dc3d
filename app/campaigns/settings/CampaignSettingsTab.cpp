/*
 * Builds the settings page once as a scrolling column of cards and ties it to the editor in both
 * directions. A control's signal changes the editor's copy, the editor announces the change, and
 * rendering writes the copies back into the controls; the loop ends because an equal copy is not
 * announced. Tags and inboxes are drawn again on the store's own signals too. The widgets must
 * exist before the first render, which touches all the cards' controls. Loading follows the tab's
 * visibility, whereas a save runs on without the tab.
 */
#include "campaigns/settings/CampaignSettingsTab.h"

#include "campaigns/CampaignDelete.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/settings/CampaignSettingsEditor.h"
#include "campaigns/settings/InboxList.h"
#include "campaigns/settings/InboxRows.h"
#include "campaigns/settings/NumberField.h"
#include "campaigns/settings/ScheduleWindowCard.h"
#include "campaigns/settings/TagArea.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/ScrollIndicator.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "models/campaigns/Campaign.h"
#include "models/mailboxes/MailboxPage.h"
#include "models/tags/TagList.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

constexpr int columnMaxWidth = 960;
constexpr int sideInset = int(Tokens::Space::s6);
constexpr double cardPadding = Tokens::Space::s6;

// The column's body: centred, at most `columnMaxWidth` wide, `sideInset` from the edges.
class SettingsBody final : public QWidget {
public:
  // It has no parent at first because the scroll area takes ownership in `setWidget`; the layout
  // in turn makes the column its child. The margins are set once here from the initial width and
  // again on each resize.
  explicit SettingsBody(QWidget *column) : QWidget(nullptr) {
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(column, 0, Qt::AlignTop);
    layout->addStretch(1);
    place(width());
  }

protected:
  void resizeEvent(QResizeEvent *event) override {
    place(event->size().width());
    QWidget::resizeEvent(event);
  }

private:
  void place(int width) {
    // The space beyond the maximum width is split between the two sides. At 1400 wide each side
    // gets (1400 - 960) / 2 = 220, which leaves 960 for the column; at 900 the result is -30, so
    // the fixed inset takes over.
    const int side = std::max(sideInset, (width - columnMaxWidth) / 2);
    layout()->setContentsMargins(side, 0, side, sideInset);
  }
};

// The returned box has no parent, so the caller must place it in a layout or a card. The items
// become its children through the layout, and stand in the order of the list.
QWidget *stack(std::initializer_list<QWidget *> items, double spacing) {
  auto *box = new QWidget;
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(int(spacing));
  for (QWidget *item : items) {
    layout->addWidget(item);
  }
  return box;
}

QWidget *pair(QWidget *left, QWidget *right) {
  auto *box = new QWidget;
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s4));
  // Equal stretch shares the width evenly. Alignment to the top keeps both labels on one line when
  // one field grows, for instance because it shows an error below its input.
  row->addWidget(left, 1, Qt::AlignTop);
  row->addWidget(right, 1, Qt::AlignTop);
  return box;
}

VtoCard *card(const QString &title, std::optional<QString> description, QWidget *content) {
  return new VtoCard(title, std::move(description), false, cardPadding, content);
}

VtoTextField *textInput(const QString &placeholder, std::optional<QString> icon = std::nullopt) {
  return new VtoTextField(placeholder, QString(), std::move(icon), 36, false, true);
}

// The choices of a tag area: the workspace's tags and the set's own, sorted.
QList<QString> tagChoices(const Resource<TagList> &tags, const QSet<QString> &set) {
  // Starting from the chosen tags keeps them on offer while the workspace's list is not loaded or
  // does not contain them, so they can still be switched off. The set merges duplicates: chosen
  // {b} and workspace {a, b} give a, b.
  QSet<QString> all = set;
  if (const TagList *list = tags.value()) {
    for (const TagList::Tag &tag : list->items) {
      all.insert(tag.label);
    }
  }
  QList<QString> sorted(all.begin(), all.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// Destroying a QCoro task does not stop its coroutine, which is why the result can be dropped.
// `op` itself is gone when this function returns, so it must hand over a task that needs none of
// its captures later; a lambda that is itself a coroutine and reads captures after a suspension
// would not do.
template <typename Op> void runDetached(Op op) {
  auto running = op();
  Q_UNUSED(running); // not kept: it runs to its end on its own
}

// A switch's texts together with the form field it edits. The pointer to member lets one loop
// build the switches and another render them, with no code for each one.
struct SwitchRow {
  const char *label;
  const char *description;
  bool SettingsForm::*field;
};

// The order here is the order on the page and also the order of `switches_`, which rendering
// matches to this table by index.
const SwitchRow switchRows[] = {
    {"Prioritize new leads", "First emails take the day\u2019s sends before follow-ups.",
     &SettingsForm::prioritizeNew},
    {"Stop the sequence when a lead replies", "Bounces and unsubscribe replies always stop it.",
     &SettingsForm::stopOnReply},
    {"Stop on auto reply", "An out-of-office reply stops the lead too.",
     &SettingsForm::stopOnAutoReply},
    {"Stop for the whole company", "A reply stops every lead at the same company domain.",
     &SettingsForm::stopCompany},
};

} // namespace

CampaignSettingsTab::CampaignSettingsTab(std::shared_ptr<CampaignStore> store,
                                         const Campaign &campaign, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(std::move(store)), model_(model),
      editor_(CampaignSettingsEditor::make(store_, campaign)) {
  setObjectName(QStringLiteral("tab-settings"));
  // The frame comes first because the render functions use its widgets without null checks. The
  // editor is made from `store_`, not from the moved parameter, so `store_` has to be initialized
  // before `editor_`.
  setupFrame();
  connect(editor_.get(), &CampaignSettingsEditor::changed, this, &CampaignSettingsTab::render);
  // The store's signal comes only with a later change, so what it already holds is shown now. This
  // also fills the inbox list before `render` asks it to follow the ticks.
  renderInboxes();
  connect(store_->mailboxes(), &ResourceBase::stateChanged, this,
          &CampaignSettingsTab::renderInboxes);
  connect(store_->tags(), &ResourceBase::stateChanged, this, &CampaignSettingsTab::renderTags);
  render();
}

CampaignSettingsTab::~CampaignSettingsTab() = default;

bool CampaignSettingsTab::canEdit() const {
  const auto session = store_->session();
  // With no session the answer is no, so the tab then acts as it does for a viewer.
  return session && session->workspace().role.atLeast(Role::member);
}

void CampaignSettingsTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The handle is kept so that `hideEvent` can cancel the load. Each time the tab is shown a new
  // load starts, which refreshes the settings data on return to the tab.
  load_ = TaskHandle::start([store = store_]() -> QCoro::Task<> {
    auto loading = store->loadSettings();
    co_await loading;
  });
}

void CampaignSettingsTab::hideEvent(QHideEvent *event) {
  // Only the load is cancelled. Saves and the deletion are not held by this handle and go on while
  // the tab is hidden.
  load_.cancel();
  QWidget::hideEvent(event);
}

void CampaignSettingsTab::paintEvent(QPaintEvent *event) {
  // The page's own surface under the scrolling column.
  QPainter painter(this);
  painter.fillRect(event->rect(), resolved(Palette::surfacePage, this));
}

void CampaignSettingsTab::setupFrame() {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The body has to follow the viewport's width, as its resize event is what centres the column
  // and sets the side margins.
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  useThinScrollBars(scroll_);
  layout->addWidget(scroll_);

  column_ = new QWidget;
  columnLayout_ = new QVBoxLayout(column_);
  columnLayout_->setContentsMargins(0, 0, 0, 0);
  columnLayout_->setSpacing(int(Tokens::Space::s6));
  running_ =
      new VtoBanner(VtoBanner::Tone::info,
                    QStringLiteral("This campaign is running. Changes apply to the next sends."));
  columnLayout_->addWidget(running_);
  columnLayout_->addWidget(setupCampaignCard());
  columnLayout_->addWidget(setupSendersCard());
  columnLayout_->addWidget(setupSendingCard());
  columnLayout_->addWidget(setupAdvancedCard());
  // The bar stands below the four cards whose controls edit the settings form, and acts on that
  // form alone. The schedule card that follows is a separate copy with a save and discard of its
  // own.
  columnLayout_->addWidget(setupSaveBar());
  columnLayout_->addWidget(setupScheduleCard());
  columnLayout_->addWidget(setupDeleteCard());
  // A viewer reads everything greyed but keeps the scroll area, which is outside the column.
  column_->setEnabled(canEdit());
  deleteCard_->setVisible(canEdit());
  auto *body = new SettingsBody(column_);
  // `setWidget` takes ownership of the body and turns on its background filling, so switching the
  // filling off has to come after this call.
  scroll_->setWidget(body);
  // The scroll area fills what it holds; the tab's own surface shows through instead, as
  // under the tab bar above it.
  body->setAutoFillBackground(false);
}

// Applies a change to a copy of the whole form and hands that back, so the editor can compare it
// with the current one. `change` is run before this returns, which is why the callers' inner
// lambdas may capture by reference.
template <typename Edit> void CampaignSettingsTab::edit(Edit change) {
  SettingsForm form = editor_->form();
  change(form);
  editor_->setForm(form);
}

QWidget *CampaignSettingsTab::setupCampaignCard() {
  nameInput_ = textInput(QStringLiteral("Campaign name"));
  nameInput_->editor()->setAccessibleName(QStringLiteral("Name"));
  // A text set by `render` may come back through this connection as well. It then equals the
  // form's name, so the editor announces nothing and rendering does not start again.
  connect(nameInput_, &VtoTextField::textChanged, this,
          [this](const QString &text) { edit([&](SettingsForm &f) { f.name = text; }); });
  name_ = new VtoField(QStringLiteral("Name"), std::nullopt, std::nullopt, nameInput_);
  tags_ = new settingstab::TagArea(true);
  connect(tags_, &settingstab::TagArea::toggled, this, [this](const QString &tag) {
    editor_->toggleTag(tag, CampaignSettingsEditor::TagSet::tags);
  });
  // Typing only updates the editor's pending text; the tag joins the form on submission. Keeping
  // that text in the editor lets it empty the input after adding, through the next render.
  connect(tags_, &settingstab::TagArea::newTagEdited, editor_.get(),
          &CampaignSettingsEditor::setNewTag);
  connect(tags_, &settingstab::TagArea::newTagSubmitted, editor_.get(),
          &CampaignSettingsEditor::addTag);
  auto *tagsField = new VtoField(
      QStringLiteral("Tags"),
      QStringLiteral("Labels to find it by in the campaign list, from Settings \u2192 Tags."),
      std::nullopt, tags_);
  return card(QStringLiteral("Campaign"), std::nullopt,
              stack({name_, tagsField}, Tokens::Space::s4));
}

QWidget *CampaignSettingsTab::setupSendersCard() {
  inboxes_ = new settingstab::InboxList;
  connect(inboxes_, &settingstab::InboxList::ticked, this, [this](const QString &id, bool on) {
    // The row reports only an id, while the editor wants the mailbox, so it is looked up in the
    // page held at the moment of the click. An id that is not on that page, or a click with no
    // page loaded, changes nothing.
    if (const MailboxPage *page = store_->mailboxes()->value()) {
      for (const Mailbox &m : page->items) {
        if (m.id == id) {
          editor_->setInboxTicked(m, on);
          return;
        }
      }
    }
  });
  senderTags_ = new settingstab::TagArea(false);
  connect(senderTags_, &settingstab::TagArea::toggled, this, [this](const QString &tag) {
    editor_->toggleTag(tag, CampaignSettingsEditor::TagSet::senderTags);
  });
  auto *tagsField =
      new VtoField(QStringLiteral("Inbox tags"),
                   QStringLiteral("Every inbox with one of these tags sends for this campaign."),
                   std::nullopt, senderTags_);
  return card(QStringLiteral("Sender inboxes"),
              QStringLiteral("Sends spread evenly across the ticked inboxes. An inbox with one of "
                             "the tags below joins on its own, now and when it is added later."),
              stack({inboxes_, tagsField}, Tokens::Space::s4));
}

QWidget *CampaignSettingsTab::setupSendingCard() {
  // Makes a number input bound to one text field of the form. The values stay text, so empty and
  // half-typed input can be held as it is. The connection outlives this call, so the pointer to
  // member is captured by value.
  const auto number = [this](const QString &placeholder, QString SettingsForm::*field) {
    auto *input = new NumberField(placeholder);
    connect(input, &NumberField::textChanged, this, [this, field](const QString &text) {
      edit([&](SettingsForm &f) { f.*field = text; });
    });
    return input;
  };
  capInput_ = number(QStringLiteral("30"), &SettingsForm::dailyCap);
  gapInput_ = number(QStringLiteral("3"), &SettingsForm::gap);
  limitInput_ = number(QStringLiteral("No limit"), &SettingsForm::dailyLimit);
  maxNewInput_ = number(QStringLiteral("No limit"), &SettingsForm::maxNew);
  capInput_->field()->editor()->setAccessibleName(QStringLiteral("Daily cap per inbox"));
  gapInput_->field()->editor()->setAccessibleName(QStringLiteral("Gap between sends (minutes)"));
  limitInput_->field()->editor()->setAccessibleName(QStringLiteral("Campaign daily limit"));
  maxNewInput_->field()->editor()->setAccessibleName(QStringLiteral("Max new leads a day"));
  cap_ = new VtoField(QStringLiteral("Daily cap per inbox"), QString(), std::nullopt, capInput_);
  gap_ = new VtoField(QStringLiteral("Gap between sends (minutes)"),
                      QStringLiteral("Per inbox. Never two sends closer than this."), std::nullopt,
                      gapInput_);
  auto *limit = new VtoField(QStringLiteral("Campaign daily limit"),
                             QStringLiteral("All its inboxes together. Empty: no limit."),
                             std::nullopt, limitInput_);
  auto *maxNew = new VtoField(QStringLiteral("Max new leads a day"),
                              QStringLiteral("First emails only. Empty: no limit."), std::nullopt,
                              maxNewInput_);
  auto *content = stack({pair(cap_, gap_), pair(limit, maxNew)}, Tokens::Space::s4);
  for (const SwitchRow &row : switchRows) {
    auto *toggle = new VtoToggle(QString::fromUtf8(row.label), QString::fromUtf8(row.description),
                                 editor_->form().*row.field);
    // The pointer is copied out of the row so that the handler carries the field itself and needs
    // neither the loop variable nor the table.
    const auto field = row.field;
    connect(toggle, &VtoToggle::clicked, this,
            [this, field](bool on) { edit([&](SettingsForm &f) { f.*field = on; }); });
    content->layout()->addWidget(toggle);
    // Appended in table order, which `render` relies on when it pairs switch i with row i.
    switches_.append(toggle);
  }
  return card(QStringLiteral("Sending"), std::nullopt, content);
}

QWidget *CampaignSettingsTab::setupAdvancedCard() {
  // This switch is built apart from the table because it belongs to another card; `render`
  // therefore sets it on its own as well.
  unsubscribe_ = new VtoToggle(
      QStringLiteral("Insert unsubscribe header"),
      QStringLiteral("Lets mail apps show their own one-click unsubscribe. Those land on the "
                     "blocklist like any other."),
      editor_->form().unsubscribeHeader);
  connect(unsubscribe_, &VtoToggle::clicked, this,
          [this](bool on) { edit([&](SettingsForm &f) { f.unsubscribeHeader = on; }); });
  ccInput_ = textInput(QStringLiteral("None"));
  bccInput_ = textInput(QStringLiteral("None"));
  connect(ccInput_, &VtoTextField::textChanged, this,
          [this](const QString &text) { edit([&](SettingsForm &f) { f.cc = text; }); });
  connect(bccInput_, &VtoTextField::textChanged, this,
          [this](const QString &text) { edit([&](SettingsForm &f) { f.bcc = text; }); });
  ccInput_->editor()->setAccessibleName(QStringLiteral("CC"));
  bccInput_->editor()->setAccessibleName(QStringLiteral("BCC"));
  auto *cc = new VtoField(QStringLiteral("CC"),
                          QStringLiteral("Copied on every campaign email. Separate with commas."),
                          std::nullopt, ccInput_);
  auto *bcc = new VtoField(
      QStringLiteral("BCC"),
      QStringLiteral("A hidden copy of every campaign email. Test emails copy nobody."),
      std::nullopt, bccInput_);
  return card(QStringLiteral("Advanced"), std::nullopt,
              stack({unsubscribe_, cc, bcc}, Tokens::Space::s4));
}

QWidget *CampaignSettingsTab::setupSaveBar() {
  auto *bar = new QWidget;
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s2));
  discard_ = new VtoButton(QStringLiteral("Discard"), std::nullopt, ButtonVariant::ghost);
  save_ = new VtoButton(QStringLiteral("Save settings"), std::nullopt, ButtonVariant::primary);
  connect(discard_, &VtoButton::clicked, editor_.get(), &CampaignSettingsEditor::discard);
  // The role is read again at the click rather than trusted from the time the column was built.
  // Discard needs no such check, since it only resets the local copy.
  connect(save_, &VtoButton::clicked, this, [this] {
    if (canEdit()) {
      // The shared pointer carries the call to the editor without touching the tab. Once started,
      // the save holds the editor itself, so closing the tab does not end it.
      runDetached([editor = editor_] { return editor->save(); });
    }
  });
  row->addStretch(1);
  row->addWidget(discard_);
  row->addWidget(save_);
  return bar;
}

QWidget *CampaignSettingsTab::setupScheduleCard() {
  startInput_ = textInput(QStringLiteral("On launch"), QString(Icons::calendar));
  endInput_ = textInput(QStringLiteral("No end date"), QString(Icons::calendar));
  // Binds a date input to one field of the schedule. The rest is taken from the editor's current
  // copy, so an edit to a date leaves the windows and the other date as they are. The text is
  // stored as typed and `render` shows its error.
  const auto date = [this](VtoTextField *input, QString ScheduleForm::*field) {
    connect(input, &VtoTextField::textChanged, this, [this, field](const QString &text) {
      ScheduleForm schedule = editor_->schedule();
      schedule.*field = text;
      editor_->setSchedule(schedule);
    });
  };
  date(startInput_, &ScheduleForm::startDate);
  date(endInput_, &ScheduleForm::endDate);
  startInput_->editor()->setAccessibleName(QStringLiteral("Start date"));
  endInput_->editor()->setAccessibleName(QStringLiteral("End date"));
  start_ = new VtoField(QStringLiteral("Start date"),
                        QStringLiteral("YYYY-MM-DD. Empty: on launch."), std::nullopt, startInput_);
  end_ = new VtoField(QStringLiteral("End date"), QStringLiteral("YYYY-MM-DD. Empty: no end date."),
                      std::nullopt, endInput_);

  // The box starts empty: `renderWindows` adds and removes the cards, through the layout kept
  // here.
  auto *windows = new QWidget;
  windowsLayout_ = new QVBoxLayout(windows);
  windowsLayout_->setContentsMargins(0, 0, 0, 0);
  windowsLayout_->setSpacing(int(Tokens::Space::s5));

  auto *bar = new QWidget;
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s2));
  addWindow_ =
      new VtoButton(QStringLiteral("Add schedule"), QString(Icons::plus), ButtonVariant::secondary);
  discardSchedule_ = new VtoButton(QStringLiteral("Discard"), std::nullopt, ButtonVariant::ghost);
  saveSchedule_ =
      new VtoButton(QStringLiteral("Save schedule"), std::nullopt, ButtonVariant::primary);
  connect(addWindow_, &VtoButton::clicked, editor_.get(), &CampaignSettingsEditor::addWindow);
  connect(discardSchedule_, &VtoButton::clicked, editor_.get(),
          &CampaignSettingsEditor::discardSchedule);
  connect(saveSchedule_, &VtoButton::clicked, this, [this] {
    if (canEdit()) {
      runDetached([editor = editor_] { return editor->saveSchedule(); });
    }
  });
  row->addWidget(addWindow_);
  row->addStretch(1);
  row->addWidget(discardSchedule_);
  row->addWidget(saveSchedule_);

  return card(QStringLiteral("Schedule"),
              QStringLiteral("It sends between these dates, only inside the schedules below, "
                             "spread evenly across each one."),
              stack({pair(start_, end_), windows, bar}, Tokens::Space::s5));
}

QWidget *CampaignSettingsTab::setupDeleteCard() {
  delete_ = new VtoButton(QStringLiteral("Delete campaign"), QString(Icons::trash),
                          ButtonVariant::dangerOutline);
  connect(delete_, &VtoButton::clicked, this, [this] {
    // The lambda captures the store and the model and not the tab, so the deletion does not reach
    // back into these widgets.
    runDetached([store = store_, model = model_] { return runCampaignDelete(store, model); });
  });
  auto *content = new QWidget;
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(delete_);
  row->addStretch(1);
  // The card is remembered so that `setupFrame` can hide it from those who may not edit.
  deleteCard_ = card(QStringLiteral("Delete"),
                     QStringLiteral("Stops sending at once. The campaign waits in Archived for 30 "
                                    "days, so you can restore it."),
                     content);
  return deleteCard_;
}

// Brings the controls in line with the editor after each of its changes, whichever part changed.
// It must stay cheap and repeatable, as it runs for a single typed letter too.
void CampaignSettingsTab::render() {
  const SettingsForm &form = editor_->form();
  const ScheduleForm &schedule = editor_->schedule();
  running_->setVisible(editor_->campaign().status == CampaignStatus::running);

  // Setting a line edit's text moves its cursor to the end, so the text is written only when it
  // differs. Otherwise typing in the middle of a name would throw the cursor to the end after each
  // letter. The CC, BCC and date inputs below follow the same rule.
  if (nameInput_->text() != form.name) {
    nameInput_->setText(form.name);
  }
  name_->setError(form.nameError());
  capInput_->setText(form.dailyCap);
  gapInput_->setText(form.gap);
  limitInput_->setText(form.dailyLimit);
  maxNewInput_->setText(form.maxNew);
  cap_->setHelper(form.rampHelper);
  cap_->setError(form.capError());
  gap_->setError(form.gapError());
  for (qsizetype i = 0; i < switches_.size(); ++i) {
    switches_.at(i)->setOn(form.*switchRows[i].field);
  }
  unsubscribe_->setOn(form.unsubscribeHeader);
  if (ccInput_->text() != form.cc) {
    ccInput_->setText(form.cc);
  }
  if (bccInput_->text() != form.bcc) {
    bccInput_->setText(form.bcc);
  }
  discard_->setVisible(editor_->settingsChanged());
  // The busy state is read from the editor, so the button shows it from the start of the save to
  // its end, including a failed one.
  save_->setLoading(editor_->saving());
  save_->setEnabled(canEdit());

  if (startInput_->text() != schedule.startDate) {
    startInput_->setText(schedule.startDate);
  }
  if (endInput_->text() != schedule.endDate) {
    endInput_->setText(schedule.endDate);
  }
  start_->setError(dateError(schedule.startDate));
  end_->setError(dateError(schedule.endDate));
  renderWindows();
  // At ten windows the button goes away. The editor refuses an eleventh by itself too, so this
  // only keeps the page from offering what would have no effect.
  addWindow_->setVisible(schedule.windows.size() < CampaignSettingsEditor::maxWindows);
  discardSchedule_->setVisible(editor_->scheduleChanged());
  saveSchedule_->setLoading(editor_->savingSchedule());

  renderTags();
  inboxes_->followTicks(*editor_);
}

// Matches the cards to the windows by position, reusing those that exist. Cards join and leave
// only at the end, so the index captured by a card's handlers stays right. Removing the first of
// three windows drops the third card, and the remaining two are then given what were the second
// and third windows.
void CampaignSettingsTab::renderWindows() {
  const QList<ScheduleWindow> &windows = editor_->schedule().windows;
  while (windows_.size() > windows.size()) {
    ScheduleWindowCard *gone = windows_.takeLast();
    // The call can come from inside this card's own signal, by way of the editor's removal and
    // `changed`, so the card must not be deleted at once. Hiding it takes it off the page until
    // the event loop deletes it.
    gone->hide();
    gone->deleteLater();
  }
  while (windows_.size() < windows.size()) {
    const qsizetype index = windows_.size();
    auto *card = new ScheduleWindowCard(windows.at(index), windows.size() > 1);
    connect(card, &ScheduleWindowCard::edited, this,
            [this, index](const ScheduleWindow &window) { editor_->setWindow(index, window); });
    connect(card, &ScheduleWindowCard::removeRequested, this,
            [this, index] { editor_->removeWindow(index); });
    windowsLayout_->addWidget(card);
    windows_.append(card);
  }
  // Old cards are written again too, since a removal shifts the windows under them. The right to
  // remove changes with the count: the only window left cannot be removed, and adding a second
  // makes both removable.
  for (qsizetype i = 0; i < windows_.size(); ++i) {
    windows_.at(i)->setWindow(windows.at(i));
    windows_.at(i)->setCanRemove(windows.size() > 1);
  }
}

// Runs for editor changes and for news of the workspace's tags, as the choices are drawn from
// both. A label just added is offered at once, even if the workspace's list does not have it.
void CampaignSettingsTab::renderTags() {
  const SettingsForm &form = editor_->form();
  tags_->show(tagChoices(*store_->tags(), form.tags), form.tags);
  tags_->setNewTag(editor_->newTag());
  senderTags_->show(tagChoices(*store_->tags(), form.senderTags), form.senderTags);
}

void CampaignSettingsTab::renderInboxes() {
  Resource<MailboxPage> *mailboxes = store_->mailboxes();
  // A held page comes first, so it is shown even if an error is present beside it. An error counts
  // only when there is no page, and with neither, as before the first load, the list shows as
  // loading.
  if (const MailboxPage *page = mailboxes->value()) {
    inboxes_->showInboxes(page->items, *editor_);
  } else if (const auto error = mailboxes->error()) {
    inboxes_->showFailure(*error);
  } else {
    inboxes_->showLoading();
  }
}

} // namespace vto
