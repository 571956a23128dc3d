/*
 * Shows the results of reviewed drafts as counters and lets permitted users add rules to the
 * learned list. Signals from the store's training, lessons and session drive the refresh methods,
 * which read the store again instead of keeping a copy of its data. A new rule travels from the
 * field through trimming into a task run by the store, and `adding_` blocks a second one until it
 * ends. The lessons card switches between four stacked pages whose order `lessonsState` relies on.
 * The counters are matched to their record fields by position in one table.
 */
#include "inbox/agent/AgentLearned.h"

#include "inbox/agent/AgentSettingsStore.h"
#include "inbox/agent/LessonList.h"
#include "inbox/drafts/DraftSkeleton.h"

#include "core/WorkspaceSession.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/workspace/Role.h"
#include "tables/table/TableCell.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSet>
#include <QStackedLayout>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace vto {

namespace {

// Ties a number of the training record to its caption. `heading` gives the number the larger
// heading type in place of the strong body type.
struct AgentLearnedCounter {
  qint64 SetterTraining::Record::*field;
  const char *label;
  bool heading;
};

// The order here is the order of the grid and of `counters_`, and `refreshTraining` uses one index
// for both. Adding or moving a counter needs a change in this table alone.
const AgentLearnedCounter agentLearnedCounters[] = {
    {&SetterTraining::Record::total, "Drafts reviewed", false},
    {&SetterTraining::Record::asWritten, "Approved as written", false},
    {&SetterTraining::Record::edited, "Edited by you", false},
    {&SetterTraining::Record::picked, "Other option picked", false},
    {&SetterTraining::Record::skipped, "Skipped", false},
    {&SetterTraining::Record::rules, "Rules learned", true},
    {&SetterTraining::Record::usedIn, "Drafts written with your rules", true},
};

// QChar::isSpace also accepts line and paragraph separators, so these are excluded by hand: line
// feed, carriage return, vertical tab, form feed, next line, U+2028 and U+2029. Trimming stops at
// them and leaves them in place.
bool agentLearnedIsSpace(QChar c) {
  return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QChar(0x2028) &&
         c != QChar(0x2029) && c != QChar(0x0B) && c != QChar(0x0C) && c != QChar(0x85);
}

} // namespace

AgentLearned::AgentLearned(AgentSettingsStore *store, std::function<void()> openHistory,
                           QWidget *parent)
    : QWidget(parent), store_(store), openHistory_(std::move(openHistory)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));
  setupTraining(column);
  setupLessons(column);
  column->addStretch(1);
  // The session signal refreshes the lessons too, because the right to add and change rules comes
  // from the session's role. The `refreshingChanged` signal is needed for the error page, which
  // shows whether a retry is under way.
  if (store_) {
    connect(&store_->training(), &ResourceBase::stateChanged, this, &AgentLearned::refreshTraining);
    connect(&store_->lessons(), &ResourceBase::stateChanged, this, &AgentLearned::refreshLessons);
    connect(&store_->lessons(), &ResourceBase::refreshingChanged, this,
            &AgentLearned::refreshLessons);
    connect(store_, &AgentSettingsStore::sessionChanged, this, &AgentLearned::refreshLessons);
  }
  // The signals report later changes only, so what the store already holds has to be read once
  // here, after both cards exist.
  refreshTraining();
  refreshLessons();
}

AgentLearned::~AgentLearned() = default;

// Steps from one grapheme boundary to the next until the finder returns -1. An "e" followed by a
// combining accent is two QChars but counts as 1, and empty text counts as 0.
qsizetype AgentLearned::graphemeCount(const QString &text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() != -1) {
    ++count;
  }
  return count;
}

// Moves an index inwards from each end and copies what lies between. Text made of spaces alone
// lets the indexes meet and gives an empty string, which `add` takes as nothing to send.
QString AgentLearned::trimRule(const QString &text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && agentLearnedIsSpace(text[from])) {
    ++from;
  }
  while (to > from && agentLearnedIsSpace(text[to - 1])) {
    --to;
  }
  return text.mid(from, to - from);
}

QString AgentLearned::cutRule(const QString &text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype kept = 0;
  qsizetype end = 0;
  // Running out of boundaries before the limit means the text is short enough and is returned
  // whole. Text of exactly 200 characters leaves the loop with `end` at its full length, so it is
  // not cut either.
  while (kept < ruleLimit) {
    const qsizetype next = finder.toNextBoundary();
    if (next == -1) {
      return text;
    }
    // `end` counts UTF-16 units while `kept` counts graphemes. Cutting at a boundary keeps
    // surrogate pairs and combining marks together.
    end = next;
    ++kept;
  }
  return text.left(end);
}

// Needs a store, a session that has not ended and a role of member or above. A missing store or
// session counts as no permission.
bool AgentLearned::canOperate() const {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  return session != nullptr && !session->hasEnded() &&
         session->workspace().role.atLeast(Role::member);
}

// The training card

void AgentLearned::setupTraining(QVBoxLayout *column) {
  auto *content = new QWidget;
  auto *stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(int(Tokens::Space::s4));
  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(int(Tokens::Space::s4));
  grid->setVerticalSpacing(int(Tokens::Space::s4));
  int at = 0;
  for (const AgentLearnedCounter &counter : agentLearnedCounters) {
    auto *cell = new QWidget;
    auto *pair = new QVBoxLayout(cell);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(2);
    auto *number = new TextBlock(
        QStringLiteral("0"),
        vtoText(counter.heading ? Tokens::Typography::heading : Tokens::Typography::bodyStrong,
                Palette::textPrimary),
        false, Qt::AlignLeft | Qt::AlignVCenter);
    counters_ << number;
    pair->addWidget(number);
    pair->addWidget(new TextBlock(QString::fromUtf8(counter.label),
                                  vtoText(Tokens::Typography::caption, Palette::textMuted), false,
                                  Qt::AlignLeft | Qt::AlignVCenter));
    // An explicit minimum replaces the one worked out from the cell's contents, so the four
    // columns can become narrower than their captions.
    cell->setMinimumWidth(10);
    // Four cells to a row: the sixth counter has `at` 5 and lands in row 1, column 1. The seven
    // counters leave the last place of the second row empty.
    grid->addWidget(cell, at / 4, at % 4, Qt::AlignLeft | Qt::AlignTop);
    ++at;
  }
  for (int c = 0; c < 4; ++c) {
    grid->setColumnStretch(c, 1);
  }
  stack->addLayout(grid);
  history_ = new VtoButton(QStringLiteral("See every draft you reviewed"),
                           QString(Icons::arrowUpRight), ButtonVariant::secondary, ButtonSize::md);
  connect(history_, &VtoButton::clicked, this, [this] {
    // Calling an empty std::function would throw, so a view built without a callback ignores the
    // click.
    if (openHistory_) {
      openHistory_();
    }
  });
  stack->addWidget(history_, 0, Qt::AlignLeft);
  training_ = new VtoCard(QStringLiteral("Your AI\u2019s training"), std::nullopt, false,
                          Tokens::Space::s6, content);
  column->addWidget(training_);
}

QWidget *AgentLearned::trainingCard() const {
  return training_;
}

QStringList AgentLearned::counterTexts() const {
  QStringList texts;
  for (const TextBlock *counter : counters_) {
    texts << counter->text();
  }
  return texts;
}

// The card stays hidden until there is a training value, so the zeros it is built with are not
// shown as results.
void AgentLearned::refreshTraining() {
  const SetterTraining *training = store_ ? store_->training().value() : nullptr;
  training_->setVisible(training != nullptr);
  if (training == nullptr) {
    return;
  }
  for (qsizetype i = 0; i < counters_.size(); ++i) {
    counters_[i]->setText(NumText(training->record.*agentLearnedCounters[i].field).text);
  }
}

// The lessons card

void AgentLearned::setupLessons(QVBoxLayout *column) {
  auto *content = new QWidget;
  auto *stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(int(Tokens::Space::s4));

  addRow_ = new QWidget;
  auto *addColumn = new QVBoxLayout(addRow_);
  addColumn->setContentsMargins(0, 0, 0, 0);
  addColumn->setSpacing(int(Tokens::Space::s1));
  auto *row = new QHBoxLayout;
  row->setSpacing(int(Tokens::Space::s2));
  addField_ = new VtoTextField(QStringLiteral("Type a rule, like: Never say quick."), QString(),
                               std::nullopt, 36, false, true);
  addField_->setAccessibleName(QStringLiteral("New rule"));
  row->addWidget(addField_, 1);
  addButton_ =
      new VtoButton(QStringLiteral("Add"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  row->addWidget(addButton_);
  addColumn->addLayout(row);
  stack->addWidget(addRow_);
  // Every change of the text, the program's own included, is kept to the limit.
  connect(addField_->editor(), &QLineEdit::textChanged, this, [this] {
    cutAddField();
    refreshAddRow();
  });
  // Submitting the field and clicking the button both end in `add`, which makes its own checks, so
  // neither path depends on the button's state.
  connect(addField_, &VtoTextField::submitted, this, &AgentLearned::add);
  connect(addButton_, &VtoButton::clicked, this, &AgentLearned::add);

  auto *holder = new QWidget;
  lessons_ = new QStackedLayout(holder);
  list_ = new LessonList(store_);
  // The order in which the pages are added gives them their indexes: list 0, empty 1, error 2,
  // loading 3. `lessonsState` reads those numbers, so a new page goes last or changes that method
  // too.
  lessons_->addWidget(list_);
  empty_ = new VtoEmptyState(QString(Icons::learned), QStringLiteral("Nothing yet"),
                             QStringLiteral("Each draft you edit or skip teaches your AI a rule, "
                                            "and it lands here."));
  lessons_->addWidget(empty_);
  // This error only fills the constructor. `refreshLessons` sets the real one before it shows the
  // page.
  error_ = new VtoErrorState(QStringLiteral("Couldn\u2019t load what your AI has learned"),
                             APIError::cancelled());
  // The whole store loads again, as the store's own work: it outlives this view.
  connect(error_, &VtoErrorState::retry, this, [this] {
    if (store_) {
      store_->reload();
    }
  });
  lessons_->addWidget(error_);
  skeleton_ = new DraftSkeleton(4);
  lessons_->addWidget(skeleton_);
  stack->addWidget(holder);

  column->addWidget(new VtoCard(QStringLiteral("What your AI has learned"),
                                QStringLiteral("Style only. Prices, results and links go in the "
                                               "knowledge base."),
                                false, Tokens::Space::s6, content));
  refreshAddRow();
}

void AgentLearned::refreshAddRow() {
  addRow_->setVisible(canOperate());
  // The text is tested after trimming, so spaces alone leave the button disabled. This matches the
  // test in `add`.
  addButton_->setEnabled(!trimRule(addField_->text()).isEmpty());
  addButton_->setLoading(adding_);
}

void AgentLearned::cutAddField() {
  QLineEdit *editor = addField_->editor();
  const QString text = editor->text();
  const QString cut = cutRule(text);
  // `cutRule` returns a prefix of its input, so equal sizes mean that nothing was cut.
  if (cut.size() == text.size()) {
    return;
  }
  // Setting the text moves the cursor to its end, so its place is saved first. A cursor at 50
  // returns to 50, and one beyond the cut is held at the new end.
  const int cursor = std::min(editor->cursorPosition(), int(cut.size()));
  // This raises `textChanged` again and re-enters this method. The text is then within the limit,
  // so the inner call returns at the size check and the recursion ends.
  editor->setText(cut);
  editor->setCursorPosition(cursor);
}

void AgentLearned::add() {
  const QString trimmed = trimRule(addField_->text());
  if (trimmed.isEmpty() || adding_ || !store_) {
    return;
  }
  // Set before the task starts, so a second submit during the wait is refused. The row is
  // refreshed at once to show the button as loading.
  adding_ = true;
  refreshAddRow();
  // The store runs the task and this view may be destroyed while it waits. The pointer is
  // therefore weak and is tested again after the await, before any widget is touched.
  QPointer<AgentLearned> self(this);
  QPointer<AgentSettingsStore> store = store_;
  store->run([self, store, trimmed](CancelToken) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto adding = store->addLesson(trimmed);
    const bool added = co_await adding;
    if (!self) {
      co_return;
    }
    // A rule that could not be added stays in the field, so the user can send it again without
    // retyping it.
    if (added) {
      self->addField_->setText(QString());
    }
    self->adding_ = false;
    // Clearing the field already refreshed the row, but with `adding_` still true. This second
    // refresh ends the loading state, on failure as well.
    self->refreshAddRow();
  });
}

QString AgentLearned::lessonsState() const {
  switch (lessons_->currentIndex()) {
  case 0:
    return QStringLiteral("list");
  case 1:
    return QStringLiteral("empty");
  case 2:
    return QStringLiteral("error");
  default:
    return QStringLiteral("loading");
  }
}

// The card is as tall as the page it shows, not as the tallest of them.
void AgentLearned::showLessonsPage(QWidget *page) {
  for (int i = 0; i < lessons_->count(); ++i) {
    QWidget *each = lessons_->widget(i);
    QSizePolicy policy = each->sizePolicy();
    // A stacked layout takes the largest size hint among its pages but leaves out the height of a
    // page whose vertical policy is Ignored. Each switch sets the policy on every page, so the one
    // shown before stops counting.
    policy.setVerticalPolicy(each == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    each->setSizePolicy(policy);
  }
  lessons_->setCurrentWidget(page);
}

void AgentLearned::refreshLessons() {
  refreshAddRow();
  if (!store_) {
    return;
  }
  const Resource<SetterLessons> &holder = store_->lessons();
  const SetterLessons *lessons = holder.value();
  // A loaded value takes precedence over an error: when a later load fails, the lessons already
  // held stay on screen. The error page needs both an error and no value, and the skeleton covers
  // having neither.
  if (lessons == nullptr) {
    if (const auto error = holder.error()) {
      error_->setError(*error);
      error_->setRetrying(holder.refreshing());
      showLessonsPage(error_);
    } else {
      showLessonsPage(skeleton_);
    }
    return;
  }
  showLessonsPage(lessons->items.isEmpty() ? static_cast<QWidget *>(empty_) : list_);
  // Repeated ids would be one row: the first stands.
  QList<SetterLesson> shown;
  shown.reserve(lessons->items.size());
  // Ids a, b, a give the rows a, b. The set makes the lookup quick while the list keeps the
  // store's order.
  QSet<QString> seen;
  seen.reserve(lessons->items.size());
  for (const SetterLesson &lesson : lessons->items) {
    if (!seen.contains(lesson.id)) {
      seen.insert(lesson.id);
      shown << lesson;
    }
  }
  // Called for an empty result too, so the hidden list does not keep rows that are gone. The
  // permission is passed again because the role may have changed since the last call.
  list_->setLessons(shown, canOperate());
}

} // namespace vto
