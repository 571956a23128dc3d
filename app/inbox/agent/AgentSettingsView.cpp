/*
 * Builds the agent settings page and keeps it in step with the AgentSettingsStore, which holds the
 * loaded record, the training counts and the editable form. The constructor first builds the
 * widgets, then connects the store's signals to refresh(), then draws once. From there control
 * runs in a loop: typing goes through writeForm() into the store's form, the store's signals call
 * refresh(), and refresh() writes the form back into the fields. Save and the two mode switches
 * run as tasks of the store and hold only a guarded pointer to it, so they need no view. The first
 * showing starts the load, and hiding or destroying the view while it runs gives up that claim so
 * a later showing can load again.
 */
#include "inbox/agent/AgentSettingsView.h"

#include "inbox/agent/AgentCampaignsCard.h"
#include "inbox/agent/AgentIdentityRow.h"
#include "inbox/agent/AgentLearned.h"
#include "inbox/agent/AgentModeSwitch.h"
#include "inbox/agent/AgentReadinessTicks.h"
#include "inbox/agent/AgentSettingsStore.h"
#include "inbox/drafts/DraftSkeleton.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoTextArea.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/workspace/Role.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace vto {

namespace {

constexpr int agentSettingsMaxWidth = 1120;
constexpr double agentSettingsCardRadius = 16;

// Indexed by int(Tab), so the order must match the enum. The tab bar's handler also searches this
// list to turn a key back into a Tab.
const char *const agentSettingsTabKeys[] = {"general", "knowledge", "instructions", "learned"};

// There is no range check: tab must be one of the four enumerators.
QString agentSettingsTabKey(AgentSettingsView::Tab tab) {
  return QString::fromLatin1(agentSettingsTabKeys[int(tab)]);
}

// Keeps the column at most 1120 wide, centred in the room it has. It places the column by
// hand, so a change inside it (another tab shown) is passed on: the scroll view sizes the
// column anew and the column takes its new height.
class AgentSettingsColumn final : public QWidget {
public:
  explicit AgentSettingsColumn(QWidget *inner) : inner_(inner) {
    inner_->setParent(this);
    inner_->installEventFilter(this);
    setAutoFillBackground(false);
  }

  // The inner widget sits in no layout of this column, so its LayoutRequest would otherwise go no
  // further. updateGeometry() tells the parent side that the hints changed, and place() is called
  // directly because no resize event follows when the column's own size stays the same. The event
  // is only watched, never swallowed.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == inner_ && event->type() == QEvent::LayoutRequest) {
      updateGeometry();
      place();
    }
    return QWidget::eventFilter(watched, event);
  }
  QSize sizeHint() const override { return inner_->sizeHint(); }
  // The height is taken for the column's present width, so the minimum follows the wrapped height
  // of the page and not a fixed figure.
  QSize minimumSizeHint() const override {
    return {inner_->minimumSizeHint().width(), heightFor(width())};
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return heightFor(width); }

protected:
  void resizeEvent(QResizeEvent *) override { place(); }

private:
  int columnWidth(int width) const { return std::min(width, agentSettingsMaxWidth); }
  // Height the column needs at a given outer width: the inner widget's height at its capped width,
  // plus a gap of s6 below it. At 1400 wide the page is measured at 1120, at 1000 it is measured
  // at 1000. Measuring at the uncapped width would give too small a height for text that wraps.
  int heightFor(int width) const {
    const int inner = columnWidth(width);
    const int height =
        inner_->hasHeightForWidth() ? inner_->heightForWidth(inner) : inner_->sizeHint().height();
    return height + int(Tokens::Space::s6);
  }
  // Centres the inner widget and leaves the s6 gap that heightFor() added free at the bottom; the
  // two must use the same gap. At a width of 1400 the left edge is (1400 - 1120) / 2 = 140; at
  // 1120 or less it is 0.
  void place() {
    const int inner = columnWidth(width());
    inner_->setGeometry((width() - inner) / 2, 0, inner, height() - int(Tokens::Space::s6));
  }

  QWidget *inner_;
};

} // namespace

AgentSettingsView::AgentSettingsView(AgentSettingsStore *store, AppModel *model, Tab tab,
                                     std::function<void()> reviewDrafts,
                                     std::function<void()> openHistory, QWidget *parent)
    : QWidget(parent), store_(store), model_(model), tab_(tab),
      reviewDrafts_(std::move(reviewDrafts)), openHistory_(std::move(openHistory)) {
  // The order matters: refresh() and the slots set in connectStore() use the widgets without null
  // checks, so setupStates() has to create them first.
  setupStates();
  connectStore();
  refresh();
}

// Destroying the view in the middle of its first load must also take back the loaded mark, or the
// next view on the same store would find it set and not load.
AgentSettingsView::~AgentSettingsView() {
  endFirstLoad();
}

// Sentences

QString AgentSettingsView::progressText(const SetterTraining &training) {
  if (training.reviewed == 0) {
    return QStringLiteral("Review ") + QString::number(training.window) +
           QStringLiteral(" drafts to see how close your AI is to your standard.");
  }
  QString text = QString::number(training.matched) + QStringLiteral(" of your last ") +
                 QString::number(training.reviewed) + QStringLiteral(" sent without real changes.");
  if (training.reviewed < training.window) {
    text += QLatin1Char(' ') + QString::number(training.window - training.reviewed) +
            QStringLiteral(" more to review.");
  } else if (training.matched >= training.target) {
    text += QStringLiteral(" Your AI is ready for Auto mode when you are.");
  } else {
    text += QStringLiteral(" Ready at ") + QString::number(training.target) + QLatin1Char('.');
  }
  return text;
}

// The closing count changes its meaning with the progress at the time of the switch. With a window
// of 20, a flip at 20 reviewed and 17 matched ends "at 17 of 20", the matches; a flip at 12
// reviewed ends "at 12 of 20", the drafts reviewed so far. Without a name in flip.by the " by ..."
// part is left out.
QString AgentSettingsView::switchText(const SetterTraining::Flip &flip, qint64 window) {
  const QString actor = flip.by ? QStringLiteral(" by ") + *flip.by : QString();
  const QString count =
      flip.reviewed >= window
          ? QString::number(flip.matched) + QStringLiteral(" of ") + QString::number(flip.reviewed)
          : QString::number(flip.reviewed) + QStringLiteral(" of ") + QString::number(window);
  return QStringLiteral("Switched to ") +
         (flip.toAuto ? QStringLiteral("Auto") : QStringLiteral("Draft")) +
         QStringLiteral(" mode") + actor + QStringLiteral(" on ") + Format::day(flip.at) +
         QStringLiteral(", at ") + count + QLatin1Char('.');
}

QString AgentSettingsView::bannerText() {
  return QStringLiteral("No OpenAI key. The agent labels replies with rules only until an "
                        "Vantoro admin adds the AI key in Vantoro Admin, AI keys.");
}

// Tests in the same order as progressText(): first the window, then the target. With a window of
// 20 and a target of 18, 12 reviewed gives "You’ve reviewed 12 of 20. Switch anyway?", and 15
// matched of 20 names the 15. Null training, meaning no counts are loaded, falls through to the
// plain question.
QString AgentSettingsView::autoQuestionTitle(const SetterTraining *training) {
  if (training != nullptr && training->reviewed < training->window) {
    return QStringLiteral("You\u2019ve reviewed ") + QString::number(training->reviewed) +
           QStringLiteral(" of ") + QString::number(training->window) +
           QStringLiteral(". Switch anyway?");
  }
  if (training != nullptr && training->matched < training->target) {
    return QString::number(training->matched) + QStringLiteral(" of your last ") +
           QString::number(training->reviewed) +
           QStringLiteral(" sent without real changes. Switch anyway?");
  }
  return QStringLiteral("Switch to Auto mode?");
}

QString AgentSettingsView::autoQuestionBody() {
  return QStringLiteral("Your AI will reply and follow up by itself on campaigns in Active and "
                        "chats you switch on. Anything it isn\u2019t sure of still comes to you "
                        "first.");
}

// The number comes from AgentLearned::graphemeCount() and not from QString::size(), which counts
// UTF-16 units and would count many a single emoji as two or more.
QString AgentSettingsView::knowledgeNote(const QString &text) {
  return QString::number(AgentLearned::graphemeCount(text)) +
         QStringLiteral(" characters. Empty means no company claims at all.");
}

// Building

void AgentSettingsView::setupStates() {
  states_ = new QStackedLayout(this);
  // The cancelled error only fills the constructor's argument; refresh() sets the real one before
  // it brings this page to the front.
  error_ = new VtoErrorState(QStringLiteral("Couldn\u2019t load the agent settings"),
                             APIError::cancelled());
  // The whole store loads again, as the store's own work: it outlives this view.
  connect(error_, &VtoErrorState::retry, this, [this] {
    if (store_) {
      store_->reload();
    }
  });
  states_->addWidget(error_);
  skeleton_ = new DraftSkeleton(8);
  states_->addWidget(skeleton_);

  auto *scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the scroll area give the column its size from the viewport and the column's hints.
  // AgentSettingsColumn relies on this, as it only places its child within the size it is given.
  scroll->setWidgetResizable(true);
  scroll->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  auto *column = new AgentSettingsColumn(setupPage());
  scroll->setWidget(column);
  column->setAutoFillBackground(false);
  page_ = scroll;
  states_->addWidget(page_);
}

// Builds the page from top to bottom: key banner, tab bar, the four tab pages in one holder, save
// bar. The bar stands outside the holder because it serves the form as a whole and not one tab.
QWidget *AgentSettingsView::setupPage() {
  auto *inner = new QWidget;
  auto *column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));
  banner_ = new VtoBanner(VtoBanner::Tone::warning, bannerText());
  column->addWidget(banner_);
  QList<SegmentItem> items;
  items << SegmentItem(agentSettingsTabKey(Tab::general), QStringLiteral("General"))
        << SegmentItem(agentSettingsTabKey(Tab::knowledge), QStringLiteral("Knowledge base"))
        << SegmentItem(agentSettingsTabKey(Tab::instructions), QStringLiteral("Instructions"))
        << SegmentItem(agentSettingsTabKey(Tab::learned), QStringLiteral("Learned"));
  tabs_ = new VtoSegmented(items, agentSettingsTabKey(tab_), false);
  tabs_->setAccessibleName(QStringLiteral("Agent settings tabs"));
  // The key is looked up in agentSettingsTabKeys to get the Tab; an unknown key changes nothing.
  // tabChanged is emitted here and not in setTab(), so a tab set from outside is not announced by
  // setTab() itself.
  connect(tabs_, &VtoSegmented::selectionChanged, this, [this](const QVariant &selection) {
    for (int i = 0; i < 4; ++i) {
      if (selection.toString() == QLatin1String(agentSettingsTabKeys[i])) {
        setTab(Tab(i));
        emit tabChanged(tab_);
      }
    }
  });
  column->addWidget(tabs_, 0, Qt::AlignLeft);

  auto *holder = new QWidget;
  content_ = new QVBoxLayout(holder);
  content_->setContentsMargins(0, 0, 0, 0);
  // The pages must be added in the order of the Tab enum, since showContent() and tabContent()
  // find them by position.
  content_->addWidget(setupGeneral());
  content_->addWidget(setupKnowledge());
  content_->addWidget(setupInstructions());
  learned_ = new AgentLearned(store_, openHistory_);
  content_->addWidget(learned_);
  showContent(tab_);
  column->addWidget(holder);
  setupSaveBar(column);
  // Takes up spare height, so a short tab stays at the top with the save bar right below it.
  column->addStretch(1);
  return inner;
}

QWidget *AgentSettingsView::setupGeneral() {
  auto *general = new QWidget;
  auto *stack = new QVBoxLayout(general);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(int(Tokens::Space::s5));

  modeCard_ = new QWidget;
  vtoCardSurface(modeCard_, CardSurface{agentSettingsCardRadius, Palette::surfaceCard,
                                        Palette::borderSubtle, true});
  auto *card = new QVBoxLayout(modeCard_);
  const int pad = int(Tokens::Space::s6);
  card->setContentsMargins(pad, pad, pad, pad);
  card->setSpacing(int(Tokens::Space::s4));
  modeRow_ = new QHBoxLayout;
  modeRow_->setSpacing(int(Tokens::Space::s5));
  modeSwitch_ = new AgentModeSwitch;
  connect(modeSwitch_, &AgentModeSwitch::draftPressed, this, &AgentSettingsView::switchToDraft);
  connect(modeSwitch_, &AgentModeSwitch::autoPressed, this, &AgentSettingsView::switchToAuto);
  modeRow_->addWidget(modeSwitch_, 1);
  card->addLayout(modeRow_);

  // Groups the progress line, the ticks and the last switch so that refresh() can hide them
  // together while no training counts are there.
  readiness_ = new QWidget;
  auto *ready = new QVBoxLayout(readiness_);
  ready->setContentsMargins(0, 0, 0, 0);
  ready->setSpacing(int(Tokens::Space::s2));
  auto *line = new QHBoxLayout;
  line->setSpacing(int(Tokens::Space::s3));
  progress_ = new TextBlock({}, vtoText(Tokens::Typography::small, Palette::textSecondary), true,
                            Qt::AlignLeft | Qt::AlignVCenter);
  line->addWidget(progress_, 1);
  review_ = new VtoButton(QStringLiteral("Review drafts"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::sm);
  connect(review_, &VtoButton::clicked, this, [this] {
    // The callback may be empty, and calling an empty std::function throws.
    if (reviewDrafts_) {
      reviewDrafts_();
    }
  });
  line->addWidget(review_);
  ready->addLayout(line);
  ticks_ = new AgentReadinessTicks;
  ready->addWidget(ticks_);
  switchLine_ = new TextBlock({}, vtoText(Tokens::Typography::caption, Palette::textMuted), true,
                              Qt::AlignLeft | Qt::AlignVCenter);
  ready->addWidget(switchLine_);
  card->addWidget(readiness_);
  stack->addWidget(modeCard_);
  identityRow_ = new AgentIdentityRow(store_);
  stack->addWidget(identityRow_);
  // The card gets a function and not a value, so each call answers with the role and session of
  // that moment.
  campaignsCard_ = new AgentCampaignsCard(store_, [this] { return locked(); });
  stack->addWidget(campaignsCard_);
  stack->addStretch(1);
  return general;
}

QWidget *AgentSettingsView::setupKnowledge() {
  knowledge_ = new VtoTextArea(
      QStringLiteral("What you sell, pricing, results, how it works\u2026"), QString(), 360);
  knowledge_->setAccessibleName(QStringLiteral("Knowledge base"));
  // The three text areas share writeForm() and differ only in the member pointer that names their
  // field of SetterSettings.
  connect(knowledge_, &VtoTextArea::textChanged, this,
          [this](const QString &text) { writeForm(&SetterSettings::knowledgeBase, text); });
  // The note starts out for an empty text; refreshForm() replaces it with the count of the form's
  // text.
  knowledgeField_ = new VtoField(QString(), knowledgeNote(QString()), std::nullopt, knowledge_);
  return new VtoCard(QStringLiteral("Knowledge base"),
                     QStringLiteral("The only company facts the AI may state as true. Prices, "
                                    "results and services it cannot find here are never claimed."),
                     false, Tokens::Space::s6, knowledgeField_);
}

QWidget *AgentSettingsView::setupInstructions() {
  auto *fields = new QWidget;
  auto *stack = new QVBoxLayout(fields);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(int(Tokens::Space::s4));
  instructions_ = new VtoTextArea(QString(), QString(), 190);
  instructions_->setAccessibleName(QStringLiteral("Instructions"));
  connect(instructions_, &VtoTextArea::textChanged, this,
          [this](const QString &text) { writeForm(&SetterSettings::instructions, text); });
  stack->addWidget(
      new VtoField(QStringLiteral("Instructions"), std::nullopt, std::nullopt, instructions_));
  training_ = new VtoTextArea(QString(), QString(), 190);
  training_->setAccessibleName(QStringLiteral("Training"));
  connect(training_, &VtoTextArea::textChanged, this,
          [this](const QString &text) { writeForm(&SetterSettings::training, text); });
  stack->addWidget(new VtoField(QStringLiteral("Training"), std::nullopt, std::nullopt, training_));
  return new VtoCard(QStringLiteral("Instructions and training"),
                     QStringLiteral("Instructions are behaviour and tone rules. Training is "
                                    "examples of good and bad wording; it is never company fact."),
                     false, Tokens::Space::s6, fields);
}

// Both buttons act on the store's single form, so one press covers the edits of all tabs.
// refresh() decides whether the bar shows and which button is enabled.
void AgentSettingsView::setupSaveBar(QVBoxLayout *column) {
  saveBar_ = new QWidget;
  auto *row = new QHBoxLayout(saveBar_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s2));
  save_ = new VtoButton(QStringLiteral("Save changes"), std::nullopt, ButtonVariant::primary,
                        ButtonSize::md);
  connect(save_, &VtoButton::clicked, this, &AgentSettingsView::save);
  row->addWidget(save_);
  discard_ = new VtoButton(QStringLiteral("Discard"), std::nullopt, ButtonVariant::secondary,
                           ButtonSize::md);
  connect(discard_, &VtoButton::clicked, this, &AgentSettingsView::discard);
  row->addWidget(discard_);
  row->addStretch(1);
  column->addWidget(saveBar_);
}

// Each signal leads to the same full refresh(), so no slot has to know which part of the page
// depends on which change. Record, training, form and session can therefore change in any order.
// With this view as context object, the connections end when it is destroyed.
void AgentSettingsView::connectStore() {
  if (!store_) {
    return;
  }
  const auto redraw = [this] { refresh(); };
  connect(&store_->settings(), &ResourceBase::stateChanged, this, redraw);
  connect(&store_->settings(), &ResourceBase::refreshingChanged, this, redraw);
  connect(&store_->training(), &ResourceBase::stateChanged, this, redraw);
  connect(store_, &AgentSettingsStore::formChanged, this, redraw);
  connect(store_, &AgentSettingsStore::savingChanged, this, redraw);
  connect(store_, &AgentSettingsStore::sessionChanged, this, redraw);
  connect(store_, &AgentSettingsStore::flippingChanged, this, redraw);
}

// State

bool AgentSettingsView::locked() const {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  return session == nullptr || session->hasEnded() ||
         !session->workspace().role.atLeast(Role::member);
}

// Auto has a stricter gate than the rest: a live session, at least the admin role and a loaded
// record with an OpenAI key. A plain member in a workspace with a key gets locked false but
// autoLocked true. Without a record the mode reads as Draft and Auto is locked.
AgentSettingsView::ModeState AgentSettingsView::modeState() const {
  ModeState state;
  const SetterSettings *record = store_ ? store_->settings().value() : nullptr;
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  state.autoSendEnabled = record != nullptr && record->autoSendEnabled;
  state.locked = locked();
  state.autoLocked = !(session != nullptr && !session->hasEnded() &&
                       session->workspace().role.atLeast(Role::admin) && record != nullptr &&
                       record->hasOpenAiKey);
  return state;
}

QString AgentSettingsView::pageState() const {
  if (states_->currentWidget() == error_) {
    return QStringLiteral("error");
  }
  return states_->currentWidget() == page_ ? QStringLiteral("page") : QStringLiteral("loading");
}

// Shows the page at the tab's index and hides the others. Each item in content_ must be a widget,
// because a spacer or nested layout there would return null from widget().
void AgentSettingsView::showContent(Tab tab) {
  for (int i = 0; i < content_->count(); ++i) {
    content_->itemAt(i)->widget()->setVisible(i == int(tab));
  }
}

QWidget *AgentSettingsView::tabContent(Tab tab) const {
  return content_->itemAt(int(tab))->widget();
}

// Stores tab_ before refresh(), which reads it for the tab bar, the pages and the save bar.
// refresh() may return early while nothing is loaded, so the selection and the page are set here
// as well.
void AgentSettingsView::setTab(Tab tab) {
  tab_ = tab;
  tabs_->setSelection(agentSettingsTabKey(tab));
  showContent(tab);
  refresh();
}

// Redraws everything from the store and may be called at any time and repeatedly. The record
// decides first: while one is held the page stays up, even if a later reload reports an error.
// Only without a record does an error show, and without either the skeleton does.
void AgentSettingsView::refresh() {
  if (!store_) {
    return;
  }
  const Resource<SetterSettings> &settings = store_->settings();
  const SetterSettings *record = settings.value();
  if (record == nullptr) {
    if (const auto error = settings.error()) {
      error_->setError(*error);
      error_->setRetrying(settings.refreshing());
      states_->setCurrentWidget(error_);
    } else {
      states_->setCurrentWidget(skeleton_);
    }
    return;
  }
  // A record alone is not enough, since the text fields draw from the form; the skeleton stays
  // until there is one.
  if (!store_->form()) {
    states_->setCurrentWidget(skeleton_);
    return;
  }
  states_->setCurrentWidget(page_);
  banner_->setVisible(!record->hasOpenAiKey);
  tabs_->setSelection(agentSettingsTabKey(tab_));
  showContent(tab_);

  // Training is a separate resource and may arrive later than the settings or not at all. The page
  // doesn't wait for it and only hides the readiness block.
  const SetterTraining *training = store_->training().value();
  readiness_->setVisible(training != nullptr);
  if (training != nullptr) {
    progress_->setText(progressText(*training));
    ticks_->setCounts(training->window, training->matched);
    switchLine_->setVisible(training->lastFlip.has_value());
    if (training->lastFlip) {
      switchLine_->setText(switchText(*training->lastFlip, training->window));
    }
  }
  refreshForm();
  const ModeState mode = modeState();
  modeSwitch_->setState(mode.autoSendEnabled, mode.locked, mode.autoLocked);
  identityRow_->refresh(mode.locked);
  campaignsCard_->refresh();

  const bool member = !locked();
  // The bar is hidden on Learned, but edits made on another tab stay in the store's form and the
  // bar comes back with them.
  saveBar_->setVisible(member && tab_ != Tab::learned);
  const bool dirty = store_->dirty();
  save_->setLoading(store_->saving());
  save_->setEnabled(dirty);
  // Discard is off during a save so the form isn't replaced while it is being sent; discard()
  // checks the same condition again.
  discard_->setEnabled(dirty && !store_->saving());
}

// Copies the form, not the saved record, into the fields, so unsaved edits survive each redraw.
// The note is counted from the form too and therefore follows the typing.
void AgentSettingsView::refreshForm() {
  const std::optional<SetterSettings> &form = store_->form();
  const bool editable = !locked();
  // Equal text is not written back, so typing keeps its cursor.
  knowledge_->setText(form ? form->knowledgeBase : QString());
  instructions_->setText(form ? form->instructions : QString());
  training_->setText(form ? form->training : QString());
  knowledgeField_->setHelper(knowledgeNote(form ? form->knowledgeBase : QString()));
  knowledgeField_->setEnabled(editable);
  instructions_->setEnabled(editable);
  training_->setEnabled(editable);
}

// The equality test ends the loop between field and form: when refreshForm() sets a text and the
// area reports it as changed, the form already holds that text and nothing is written. Without it
// a redraw could count as an edit and set off another redraw.
void AgentSettingsView::writeForm(QString SetterSettings::*field, const QString &text) {
  if (!store_ || !store_->form() || (*store_->form()).*field == text) {
    return;
  }
  // The closure holds text by reference, so it can be used only until this call returns.
  store_->editForm([field, &text](SetterSettings &form) { form.*field = text; });
}

// Actions

void AgentSettingsView::save() {
  // The task captures a guarded pointer to the store and not this view, so closing the page can't
  // leave it with a dangling pointer. The pointer is tested again inside because the store may be
  // gone by the time the task runs. switchToDraft() and switchToAuto() are built the same way.
  QPointer<AgentSettingsStore> store = store_;
  if (!store || !store->dirty()) {
    return;
  }
  store->run([store](CancelToken) -> QCoro::Task<> {
    if (store) {
      auto saving = store->save();
      co_await saving;
    }
  });
}

// Puts a copy of the loaded record back as the form, which drops the edits of all tabs at once.
// Without a record the form is emptied. During a save nothing happens.
void AgentSettingsView::discard() {
  if (!store_ || store_->saving()) {
    return;
  }
  const SetterSettings *record = store_->settings().value();
  store_->setForm(record ? std::optional(*record) : std::nullopt);
}

void AgentSettingsView::switchToDraft() {
  QPointer<AgentSettingsStore> store = store_;
  if (!store) {
    return;
  }
  store->run([store](CancelToken) -> QCoro::Task<> {
    if (store) {
      auto switching = store->setAutoSend(false, QStringLiteral("Draft mode on"));
      co_await switching;
    }
  });
}

// Asks before it switches, and a missing session ends the task because there is nobody to ask.
void AgentSettingsView::switchToAuto() {
  QPointer<AgentSettingsStore> store = store_;
  if (!store) {
    return;
  }
  store->run([store](CancelToken) -> QCoro::Task<> {
    WorkspaceSession *session = store ? store->session() : nullptr;
    if (!session) {
      co_return;
    }
    // The title is made from the counts at the moment of asking. Both text functions are static,
    // so the task can call them without the view.
    const QString title = autoQuestionTitle(store->training().value());
    auto asking = session->confirm(title, autoQuestionBody(), QStringLiteral("Switch to Auto mode"),
                                   ButtonVariant::danger);
    const bool confirmed = co_await asking;
    // The answer can take any length of time and the store may be destroyed meanwhile, so it is
    // tested again along with the answer.
    if (!confirmed || !store) {
      co_return;
    }
    auto switching = store->setAutoSend(true, QStringLiteral("Auto mode on"));
    co_await switching;
  });
}

// The first load

void AgentSettingsView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!store_ || firstLoading_ || store_->loaded()) {
    return;
  }
  QPointer<AgentSettingsStore> store = store_;
  // The mark is set before the load begins, not after it ends: it claims the load, so another
  // showing in the meantime stays out.
  store->setLoaded(true);
  // Set before the task starts, because a task that finished within start() would clear the flag
  // and a later assignment would leave it stuck at true.
  firstLoading_ = true;
  QPointer<AgentSettingsView> self(this);
  firstLoad_ = TaskHandle::start([self, store](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto loading = store->load();
    co_await loading;
    // A cancelled task must not touch the flag: the view may have been hidden and shown again, and
    // firstLoading_ then belongs to the newer load. self is null when the view was destroyed
    // during the wait.
    if (!self || cancel.isCancelled()) {
      co_return;
    }
    self->firstLoading_ = false;
  });
}

void AgentSettingsView::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  endFirstLoad();
}

// Called on hiding and on destruction. Once the first load has ended the flag is false and this
// does nothing, so the store stays marked as loaded and later showings reuse its data.
void AgentSettingsView::endFirstLoad() {
  // Leaving while the first load runs: the store keeps loading, but the next appearance loads
  // again.
  if (firstLoading_) {
    firstLoading_ = false;
    firstLoad_.cancel();
    if (store_) {
      store_->setLoaded(false);
    }
  }
}

} // namespace vto
