/*
 * Shows a campaign's subsequences in a table and keeps that table in step with the store. The
 * constructor builds the header, the columns and the store connections, then calls render, which
 * reads the store's list afresh every time and sets the loading flag, the rows and the view shown
 * without rows. Showing the tab starts a load if the store holds no list yet, and the retry of the
 * error view goes through the same reload. Results are not handed back by the load: they arrive as
 * signals of the store's resources, which lead to render again.
 */
#include "campaigns/sequence/SubsequencesTab.h"

#include "campaigns/CampaignStore.h"
#include "campaigns/sequence/NewSubsequenceModal.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "models/workspace/ReplyLabel.h"
#include "models/workspace/Role.h"
#include "tables/table/VtoTable.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int subsequencesGap = 16;
constexpr int subsequencesPad = 24;
constexpr int subsequencesHeaderGap = 12;
constexpr double subsequenceNameSize = 15;
constexpr double subsequenceLineGap = 2;
constexpr double subsequenceCellPad = 6;

// One text for two places: the header line and the empty state.
const QString &subsequencesLead() {
  static const QString text =
      QStringLiteral("Send leads who reply with a label into their own follow-up steps.");
  return text;
}

// The name over the trigger line, padded above and below.
CellCustom subsequenceNameCell(const QString &name, const QString &line) {
  const QFont nameFont = VtoType::inter(subsequenceNameSize, QFont::DemiBold);
  const QFontMetricsF nameMetrics(nameFont);
  // The height is both line heights plus 14: padding of 6 above and below and a gap of 2 between
  // the lines. The painter below steps down by the same constants, so the two must change
  // together.
  const QFontMetricsF lineMetrics(VtoType::small());
  const double height =
      subsequenceCellPad * 2 + nameMetrics.height() + subsequenceLineGap + lineMetrics.height();
  // The wider of the two lines decides, rounded up so that a fraction of a pixel does not cut the
  // text. The cell may still be painted into a narrower rect, which is why the painter elides both
  // lines.
  const double width =
      std::ceil(std::max(nameMetrics.horizontalAdvance(name), lineMetrics.horizontalAdvance(line)));
  return CellCustom{
      QStringLiteral("subsequence\n") + name + QLatin1Char('\n') + line, QSizeF(width, height),
      [name, line, nameFont](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        const QFontMetricsF metrics(nameFont);
        painter.setFont(nameFont);
        painter.setPen(Palette::textPrimary.resolved(scheme));
        const double top = rect.top() + subsequenceCellPad;
        // drawText takes the baseline, not the top of the text, so the ascent is added to the top
        // edge here and for the second line.
        painter.drawText(QPointF(rect.left(), top + metrics.ascent()),
                         metrics.elidedText(name, Qt::ElideRight, rect.width()));
        const QFontMetricsF small(VtoType::small());
        painter.setFont(VtoType::small());
        painter.setPen(Palette::textMuted.resolved(scheme));
        painter.drawText(
            QPointF(rect.left(), top + metrics.height() + subsequenceLineGap + small.ascent()),
            small.elidedText(line, Qt::ElideRight, rect.width()));
      }};
}

} // namespace

QString SubsequencesTab::labelName(const QString &key, const ReplyLabelList *labels) {
  // The labels may be null while they have not loaded; the name is then made from the key, as for
  // a key that is not listed.
  if (labels != nullptr) {
    for (const ReplyLabel &label : labels->items) {
      if (label.key == key) {
        return label.name;
      }
    }
  }
  // The key is copied first because replace changes the string in place. For example,
  // "call_back_later" becomes the words "call", "back", "later" and returns as "Call Back Later".
  QStringList words = QString(key).replace(u'_', u' ').split(u' ');
  for (QString &word : words) {
    // Two underscores in a row, or one at either end, give an empty word, and word[0] must not be
    // touched on that.
    if (!word.isEmpty()) {
      word[0] = word[0].toUpper();
    }
  }
  return words.join(u' ');
}

QString SubsequencesTab::triggerLine(const Subsequence &subsequence, const ReplyLabelList *labels) {
  QStringList names;
  if (subsequence.trigger) {
    for (const QString &key : subsequence.trigger->labels) {
      names << labelName(key, labels);
    }
  }
  return QStringLiteral("Starts when a reply is labelled ") + names.join(QStringLiteral(", "));
}

SubsequencesTab::SubsequencesTab(std::shared_ptr<CampaignStore> store, Campaign campaign,
                                 AppModel *model, QWidget *parent)
    : QWidget(parent), store_(std::move(store)), campaign_(std::move(campaign)), model_(model) {
  setObjectName(QStringLiteral("tab-subsequences"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(subsequencesPad, 0, subsequencesPad, subsequencesPad);
  column->setSpacing(subsequencesGap);

  auto *header = new QHBoxLayout;
  header->setSpacing(subsequencesHeaderGap);
  header->addWidget(new TextBlock(subsequencesLead(),
                                  vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                  Qt::AlignLeft | Qt::AlignVCenter, this));
  header->addStretch();
  // Below the member role no button is made, and newButton() returns null.
  if (mayCreate()) {
    newButton_ = new VtoButton(QStringLiteral("New subsequence"), QString(Icons::plus),
                               ButtonVariant::primary, ButtonSize::md);
    connect(newButton_, &VtoButton::clicked, this, &SubsequencesTab::openNew);
    header->addWidget(newButton_);
  }
  column->addLayout(header);

  using Column = VtoColumn<Subsequence>;
  // The column closures take a weak pointer, so the table does not add an owner to the store. The
  // labels are looked up at each call instead of being captured, which lets names that load later
  // replace the ones made from keys.
  const auto labels = [store = std::weak_ptr<CampaignStore>(store_)]() -> const ReplyLabelList * {
    const auto held = store.lock();
    return held ? held->replyLabels()->value() : nullptr;
  };
  // The four number columns differ only in the field they read, so a pointer to member picks it. A
  // count the subsequence does not carry is shown as 0.
  const auto count = [](const char *id, const char *title, double width,
                        std::optional<qint64> Subsequence::*field) {
    return Column(QString::fromLatin1(id), QString::fromLatin1(title), ColumnWidth::fixed(width),
                  ColumnAlign::end, 0.4, [field](CellBuilder &cell, const Subsequence &s) {
                    cell.num((s.*field).value_or(0));
                  });
  };
  table_ = new VtoTable<Subsequence>(
      {Column("name", "Subsequence", ColumnWidth::flex(220), ColumnAlign::start, 0.7,
              [labels](CellBuilder &cell, const Subsequence &s) {
                cell.add(subsequenceNameCell(s.name, triggerLine(s, labels())));
              }),
       Column("status", "Status", ColumnWidth::fixed(120), ColumnAlign::start, 0.5,
              [](CellBuilder &cell, const Subsequence &s) {
                cell.add(badgeCell(QStringLiteral("status\n") + s.status.rawValue, s.status.label(),
                                   s.status.tone()));
                // Only a running subsequence gets the pulse; every other status keeps a still
                // badge.
                if (s.status == CampaignStatus::running) {
                  cell.animate(badgePulse(s.status.tone()));
                }
              }),
       count("steps", "Steps", 72, &Subsequence::steps),
       count("leads", "Leads", 80, &Subsequence::leads),
       count("sent", "Sent", 80, &Subsequence::sent),
       count("replied", "Replied", 80, &Subsequence::replied)},
      this);
  table_->setFill(true);
  table_->setRowName([](const Subsequence &s) { return s.name; });
  table_->setOnRowClick([this](const Subsequence &s) {
    // The model is held through a QPointer, so a click after it has gone does nothing.
    if (model_) {
      Router *router = model_->router();
      router->setDirection(1);
      router->openCampaign(s.id);
    }
  });
  column->addWidget(table_, 1);

  // Three signals lead to render: the list's state for the rows, its refreshing flag for the retry
  // state of the error view, and the reply labels because the trigger lines are written with their
  // names.
  connect(store_->subsequences(), &ResourceBase::stateChanged, this, &SubsequencesTab::render);
  connect(store_->subsequences(), &ResourceBase::refreshingChanged, this, &SubsequencesTab::render);
  connect(store_->replyLabels(), &ResourceBase::stateChanged, this, &SubsequencesTab::render);
  // The store may already hold a list, for which no signal would come, so the first state is drawn
  // here.
  render();
}

SubsequencesTab::~SubsequencesTab() = default;

// Defined here and not in the header, since turning a QPointer into a typed pointer needs the
// complete class and the header only forward-declares it. The same holds for emptyView.
VtoErrorState *SubsequencesTab::errorView() const {
  return errorView_;
}

VtoEmptyState *SubsequencesTab::emptyView() const {
  return emptyView_;
}

// Without a session nobody may create; otherwise the workspace role must be member or higher.
bool SubsequencesTab::mayCreate() const {
  const auto session = store_->session();
  return session && session->workspace().role.atLeast(Role::member);
}

void SubsequencesTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  loadIfEmpty();
}

void SubsequencesTab::loadIfEmpty() {
  // Null means that no list is held. A list that loaded with no entries is not null, so showing
  // the tab again does not reload it, while a failed first load is tried again on the next show.
  if (store_->subsequences()->value() == nullptr) {
    reload();
  }
}

void SubsequencesTab::openNew() {
  openNewSubsequenceModal(store_, campaign_, model_);
}

void SubsequencesTab::render() {
  Resource<SubsequenceList> *list = store_->subsequences();
  table_->setLoading(list->isLoading());
  const SubsequenceList *held = list->value();
  // No value and an empty list are kept apart: nullopt says that there is no list yet, an empty
  // list that there are no subsequences.
  table_->setRows(held ? std::optional<QList<Subsequence>>(held->items) : std::nullopt);
  // The empty view is built again only when its kind changes: the retry button that asked for
  // a reload must outlive the signal that asked.
  if (const std::optional<APIError> error = list->error(); error && held == nullptr) {
    // This branch needs an error and no held list, so a failed refresh leaves the rows already
    // loaded in place. A further failure only updates the view that is up.
    if (errorView_ != nullptr) {
      errorView_->setError(*error);
      errorView_->setRetrying(list->refreshing());
      return;
    }
    errorView_ = new VtoErrorState(QStringLiteral("Couldn\u2019t load the subsequences"), *error,
                                   list->refreshing());
    // Queued, so reload runs from the event loop after the button's own click handling has
    // returned.
    connect(errorView_, &VtoErrorState::retry, this, &SubsequencesTab::reload,
            Qt::QueuedConnection);
    // At most one of the two pointers is set after render. Clearing the other one here makes the
    // next render without an error build the empty view anew.
    emptyView_ = nullptr;
    table_->setEmptyView(errorView_);
    return;
  }
  // Reached whenever there is no error to show, including before the first load and while rows are
  // held; the view is then already in place if the list turns out empty.
  if (emptyView_ != nullptr) {
    return;
  }
  QWidget *action = nullptr;
  if (mayCreate()) {
    auto *button = new VtoButton(QStringLiteral("New subsequence"), QString(Icons::plus),
                                 ButtonVariant::primary, ButtonSize::md);
    // Queued for the same reason as the retry: a render may replace the view that owns this
    // button.
    connect(button, &VtoButton::clicked, this, &SubsequencesTab::openNew, Qt::QueuedConnection);
    action = button;
  }
  emptyView_ = new VtoEmptyState(QString(Icons::forward), QStringLiteral("No subsequences yet"),
                                 subsequencesLead(), action);
  errorView_ = nullptr;
  table_->setEmptyView(emptyView_);
}

void SubsequencesTab::reload() {
  // The task holds the store weakly until it starts and strongly while it waits, so the store
  // cannot go away in the middle of the load. It does not touch the tab; the outcome reaches it
  // through the signals connected in the constructor.
  loading_ = TaskHandle::start([store = std::weak_ptr<CampaignStore>(store_)]() -> QCoro::Task<> {
    if (const auto held = store.lock()) {
      auto loading = held->loadSubsequences();
      co_await loading;
    }
  });
}

} // namespace vto
