#include "insights/DeliverabilityPage.h"

#include "insights/DeliverabilityDetailModal.h"
#include "insights/DeliverabilityStore.h"
#include "insights/InsightsFirstLoad.h"

#include "core/AppModel.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoButtonStyle.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoTaskTag.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/Overlays.h"
#include "tables/table/VtoTable.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int deliverabilityGap = 16;
constexpr int deliverabilityHeaderHeight = 212;
constexpr int deliverabilityPlacementWidth = 300;
constexpr int deliverabilityCardPadding = 20;
constexpr int deliverabilityLineGap = 8;
constexpr int deliverabilityFigureGap = 2;
constexpr int deliverabilityStageBarGap = 12;
constexpr double deliverabilityDot = 8;
constexpr double deliverabilityModalWidth = 720;

const QString deliverabilityPageDash = QStringLiteral("\u2013");

// "Inbox placement": upper case at 11, medium, widely spaced.
constexpr TypeSpec deliverabilityOverline{11, 14, QFont::Medium, 1.98, true, false};
constexpr TypeSpec deliverabilityRateType{44, 52, QFont::DemiBold, 0, false, false};

TextBlock *deliverabilityText(const QString &text, const TypeSpec &type, ThemedColor color,
                              bool wraps = false) {
  return new TextBlock(text, vtoText(type, color), wraps, Qt::AlignLeft | Qt::AlignTop);
}

void deliverabilityCard(QWidget *widget) {
  vtoCardSurface(
      widget, CardSurface{Tokens::Radius::r2xl, Palette::surfaceCard, Palette::borderSubtle, true});
}

// A decision's address: plain text that opens the inbox, one line, in the caption style.
class DeliverabilityAddress final : public QAbstractButton {
public:
  explicit DeliverabilityAddress(const QString &address) {
    setText(address);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  QSize sizeHint() const override {
    const QSizeF size = style().measure(text());
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
  }
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    style().draw(painter, rect(), text(), schemeFor(this),
                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
  }

private:
  static VtoTextStyle style() {
    return vtoText(Tokens::Typography::caption, Palette::textSecondary);
  }
};

// The rate cells: one decimal with a percent sign, or a dash.
void deliverabilityRateCell(CellBuilder &cell, const std::optional<double> &rate) {
  cell.num(DeliverabilityDetailModal::percent(rate), Palette::textPrimary);
}

VtoSortValue deliverabilityRateKey(const std::optional<double> &rate) {
  return rate ? VtoSortValue::number(*rate) : VtoSortValue::none();
}

CellCustom deliverabilityDotCell(const std::optional<double> &rate) {
  const ThemedColor color = DeliverabilityPage::rateColor(rate);
  return CellCustom{QStringLiteral("dot\n") + QString::number(qHash(color)),
                    QSizeF(deliverabilityDot, deliverabilityDot),
                    [color](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      painter.save();
                      painter.setRenderHint(QPainter::Antialiasing);
                      painter.setPen(Qt::NoPen);
                      painter.setBrush(color.resolved(scheme));
                      painter.drawEllipse(rect);
                      painter.restore();
                    }};
}

QList<VtoColumn<DeliverabilityInbox>> deliverabilityColumns() {
  using C = VtoColumn<DeliverabilityInbox>;
  const auto fixed = [](double width) { return ColumnWidth::fixed(width); };
  return {
      C("address", "Inbox", ColumnWidth::flex(220), ColumnAlign::start, 0.7,
        [](CellBuilder &cell, const DeliverabilityInbox &row) {
          cell.add(deliverabilityDotCell(row.inboxRate));
          cell.rowName(row.address, 14);
        }).sortedBy([](const DeliverabilityInbox &row) { return VtoSortValue::text(row.address); }),
      C("stage", "Stage", fixed(136), ColumnAlign::start, 0.5,
        [](CellBuilder &cell, const DeliverabilityInbox &row) {
          const auto [word, tone] = DeliverabilityDetailModal::stageWords(row.stage);
          cell.add(badgeCell(QStringLiteral("stage\n") + row.stage.value_or(QString()), word, tone,
                             false));
        }).sortedBy([](const DeliverabilityInbox &row) {
        const std::optional<int> rank =
            row.stage ? DeliverabilityStore::stageRank(*row.stage) : std::nullopt;
        return rank ? VtoSortValue::number(*rank) : VtoSortValue::none();
      }),
      C("rate", "Inbox rate", fixed(96), ColumnAlign::end, 0.4,
        [](CellBuilder &cell, const DeliverabilityInbox &row) {
          deliverabilityRateCell(cell, row.inboxRate);
        }).sortedBy([](const DeliverabilityInbox &row) {
        return deliverabilityRateKey(row.inboxRate);
      }),
      C("gmail", "Gmail", fixed(96), ColumnAlign::end, 0.4,
        [](CellBuilder &cell, const DeliverabilityInbox &row) {
          deliverabilityRateCell(cell, row.google);
        }).sortedBy([](const DeliverabilityInbox &row) {
        return deliverabilityRateKey(row.google);
      }),
      C("outlook", "Outlook", fixed(96), ColumnAlign::end, 0.4,
        [](CellBuilder &cell, const DeliverabilityInbox &row) {
          deliverabilityRateCell(cell, row.microsoft);
        }).sortedBy([](const DeliverabilityInbox &row) {
        return deliverabilityRateKey(row.microsoft);
      }),
      C("verdict", "What I decided", ColumnWidth::flex(160), ColumnAlign::start, 0.6,
        [](CellBuilder &cell, const DeliverabilityInbox &row) {
          cell.text(row.verdict.value_or(deliverabilityPageDash), Tokens::Typography::small,
                    Palette::textSecondary);
          if (row.reason && !row.reason->isEmpty()) {
            cell.tooltip(*row.reason, TooltipPlacement::bottom);
          }
        }),
  };
}

} // namespace

DeliverabilityPage::DeliverabilityPage(DeliverabilityStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(deliverabilityGap);

  auto *header = new QWidget;
  header->setFixedHeight(deliverabilityHeaderHeight);
  auto *cards = new QHBoxLayout(header);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(deliverabilityGap);
  cards->addWidget(setupPlacement());
  cards->addWidget(setupLog(), 1);
  column->addWidget(header);
  column->addWidget(setupStageBar());
  setupTable();
  column->addWidget(table_, 1);

  if (store_) {
    connect(store_, &DeliverabilityStore::stageChanged, this, &DeliverabilityPage::redraw);
    connect(store_, &DeliverabilityStore::sortChanged, this, &DeliverabilityPage::redraw);
    connect(&store_->report(), &ResourceBase::stateChanged, this, &DeliverabilityPage::redraw);
    connect(&store_->report(), &ResourceBase::stateChanged, this, &DeliverabilityPage::redrawLog);
    connect(&store_->report(), &ResourceBase::refreshingChanged, this, &DeliverabilityPage::redraw);
  }
  redraw();
  redrawLog();
}

DeliverabilityPage::~DeliverabilityPage() = default;

void DeliverabilityPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  startFirstLoad(appear_, store_, &DeliverabilityStore::load);
}

QWidget *DeliverabilityPage::setupPlacement() {
  auto *card = new QWidget;
  card->setFixedWidth(deliverabilityPlacementWidth);
  deliverabilityCard(card);
  auto *column = new QVBoxLayout(card);
  column->setContentsMargins(deliverabilityCardPadding, deliverabilityCardPadding,
                             deliverabilityCardPadding, deliverabilityCardPadding);
  column->setSpacing(deliverabilityLineGap);
  column->addWidget(deliverabilityText(QStringLiteral("Inbox placement"), deliverabilityOverline,
                                       Palette::textMuted));
  rate_ = deliverabilityText(deliverabilityPageDash, deliverabilityRateType, Palette::textPrimary);
  column->addWidget(rate_);
  checks_ = deliverabilityText(QString(), Tokens::Typography::small, Palette::textSecondary);
  column->addWidget(checks_);
  column->addStretch();

  auto *row = new QHBoxLayout;
  row->setSpacing(deliverabilityGap);
  const std::array<std::pair<const char *, ThemedColor>, 3> figures{{
      {"Live", Palette::success},
      {"Ramping", Palette::brand},
      {"Repairing", Palette::warning},
  }};
  for (std::size_t i = 0; i < figures.size(); ++i) {
    auto *figure = new QVBoxLayout;
    figure->setSpacing(deliverabilityFigureGap);
    figures_.at(i) = deliverabilityText(QStringLiteral("0"), Tokens::Typography::bodyStrong,
                                        figures.at(i).second);
    figure->addWidget(figures_.at(i));
    figure->addWidget(deliverabilityText(QString::fromLatin1(figures.at(i).first),
                                         Tokens::Typography::caption, Palette::textMuted));
    row->addLayout(figure);
  }
  row->addStretch();
  column->addLayout(row);
  return card;
}

QWidget *DeliverabilityPage::setupLog() {
  // The surface is the card's; the scroll area inside it is see-through.
  auto *card = new QWidget;
  deliverabilityCard(card);
  auto *inside = new QVBoxLayout(card);
  inside->setContentsMargins(0, 0, 0, 0);
  log_ = new QScrollArea;
  log_->setFrameShape(QFrame::NoFrame);
  log_->setWidgetResizable(true);
  log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  log_->viewport()->setAutoFillBackground(false);
  log_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  log_->setAccessibleName(QStringLiteral("Agent log"));
  auto *content = new QWidget;
  logColumn_ = new QVBoxLayout(content);
  logColumn_->setContentsMargins(deliverabilityCardPadding, deliverabilityCardPadding,
                                 deliverabilityCardPadding, deliverabilityCardPadding);
  logColumn_->setSpacing(deliverabilityGap);
  log_->setWidget(content);
  // Taking the widget turned its own fill on; the card's surface shows through instead.
  content->setAutoFillBackground(false);
  // Anchored at the end: the newest lines stay in view as the content grows.
  QScrollBar *bar = log_->verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int max) { bar->setValue(max); });
  inside->addWidget(log_);
  return card;
}

QWidget *DeliverabilityPage::setupStageBar() {
  stageBar_ = new QWidget;
  auto *row = new QHBoxLayout(stageBar_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(deliverabilityStageBarGap);
  row->addWidget(deliverabilityText(QStringLiteral("Every inbox"), Tokens::Typography::heading,
                                    Palette::textPrimary),
                 0, Qt::AlignVCenter);
  row->addStretch();
  stages_ = new VtoSegmented({}, QVariant(QStringLiteral("all")));
  connect(stages_, &VtoSegmented::selectionChanged, this, [this](const QVariant &picked) {
    if (store_) {
      store_->setStage(picked.toString());
    }
  });
  row->addWidget(stages_, 0, Qt::AlignVCenter);
  return stageBar_;
}

void DeliverabilityPage::setupTable() {
  auto *table = new VtoTable<DeliverabilityInbox>(deliverabilityColumns(), nullptr,
                                                  model_ ? model_->clock() : Clock::system());
  table->setRowName([](const DeliverabilityInbox &row) { return row.address; });
  table->setFill(true);
  table->setAccessibleName(QStringLiteral("Inboxes"));
  QPointer<DeliverabilityPage> self(this);
  table->setOnRowClick([self](const DeliverabilityInbox &row) {
    if (self) {
      self->openDetail(row);
    }
  });
  connect(table, &VtoTableBase::sortChanged, this, [this](const VtoSort &sort) {
    if (store_) {
      store_->setSort(sort);
    }
  });

  auto *empty = new QWidget;
  empty_ = new QStackedLayout(empty);
  error_ = new VtoErrorState(QStringLiteral("Couldn\u2019t load deliverability"),
                             APIError::cancelled(), false);
  connect(error_, &VtoErrorState::retry, this, [this] {
    if (store_) {
      store_->run(
          [store = store_](CancelToken cancel) { return store->reload(std::move(cancel)); });
    }
  });
  empty_->addWidget(error_);
  showAll_ = new VtoButton(QStringLiteral("Show all"), std::nullopt, ButtonVariant::secondary,
                           ButtonSize::md);
  connect(showAll_, &VtoButton::clicked, this, [this] {
    if (store_) {
      store_->setStage(QStringLiteral("all"));
    }
  });
  filtered_ = new VtoEmptyState(QString(Icons::search), QStringLiteral("No inboxes in this stage"),
                                QStringLiteral("Try another stage."), showAll_);
  empty_->addWidget(filtered_);
  none_ =
      new VtoEmptyState(QString(Icons::deliverability), QStringLiteral("No sending inboxes yet"),
                        QStringLiteral("Every inbox is watched as soon as it\u2019s connected."));
  empty_->addWidget(none_);
  table->setEmptyView(empty);
  table_ = table;
}

VtoTableBase *DeliverabilityPage::table() const {
  return static_cast<VtoTableBase *>(table_);
}

QWidget *DeliverabilityPage::emptyContent() const {
  return empty_->currentWidget();
}

ThemedColor DeliverabilityPage::rateColor(const std::optional<double> &rate) {
  if (!rate) {
    return Palette::textMuted;
  }
  if (*rate >= 85) {
    return Palette::success;
  }
  if (*rate >= 70) {
    return Palette::warning;
  }
  return Palette::danger;
}

void DeliverabilityPage::redraw() {
  if (store_.isNull()) {
    return;
  }
  const Resource<DeliverabilityReport> &resource = store_->report();
  const DeliverabilityReport *report = resource.value();

  rate_->setText(report && report->pool.inboxRate
                     ? DeliverabilityDetailModal::percent(report->pool.inboxRate)
                     : deliverabilityPageDash);
  checks_->setText(report && report->pool.n > 0
                       ? QStringLiteral("From ") + Format::num(report->pool.n) +
                             QStringLiteral(" checks, last 7 days")
                       : QStringLiteral("Nothing measured yet"));
  const qsizetype live = store_->count(QStringLiteral("live"));
  const qsizetype ramping = store_->count(QStringLiteral("rampup"));
  const qsizetype repairing =
      store_->count(QStringLiteral("repair")) + store_->count(QStringLiteral("quarantine"));
  figures_[0]->setText(Format::num(live));
  figures_[1]->setText(Format::num(ramping));
  figures_[2]->setText(Format::num(repairing));

  const bool any = report && !report->inboxes.isEmpty();
  stageBar_->setVisible(any);
  if (any) {
    QList<SegmentItem> items{
        SegmentItem(QStringLiteral("all"), QStringLiteral("All"), report->inboxes.size())};
    for (const QString &key : DeliverabilityStore::stages()) {
      const qsizetype count = store_->count(key);
      if (count > 0 || key == store_->stage()) {
        items << SegmentItem(key, DeliverabilityStore::stageLabel(key), count);
      }
    }
    stages_->setItems(items);
    stages_->setSelection(store_->stage());
  }

  // Offline with nothing held is not the error state: the no-report forms and "No sending
  // inboxes yet" show.
  if (const std::optional<APIError> error = resource.error()) {
    error_->setError(*error);
    error_->setRetrying(resource.refreshing());
    empty_->setCurrentWidget(error_);
  } else if (any) {
    empty_->setCurrentWidget(filtered_);
  } else {
    empty_->setCurrentWidget(none_);
  }

  auto *table = static_cast<VtoTable<DeliverabilityInbox> *>(table_);
  table->setLoading(resource.isLoading());
  table->setSort(store_->sort());
  table->setRows(report ? std::optional(store_->rows()) : std::nullopt);
}

void DeliverabilityPage::redrawLog() {
  while (QLayoutItem *item = logColumn_->takeAt(0)) {
    delete item->widget();
    delete item->layout();
    delete item;
  }
  if (store_.isNull()) {
    return;
  }
  const DeliverabilityReport *report = store_->report().value();
  if (report == nullptr) {
    logColumn_->addStretch();
    return;
  }
  const QDateTime now = model_ ? model_->clock().now() : QDateTime::currentDateTimeUtc();
  for (auto it = report->decisions.crbegin(); it != report->decisions.crend(); ++it) {
    const DeliverabilityDecision &decision = *it;
    auto *entry = new QWidget;
    auto *lines = new QVBoxLayout(entry);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(deliverabilityLineGap);
    lines->addWidget(
        deliverabilityText(decision.why, Tokens::Typography::body, Palette::textPrimary, true));
    auto *row = new QHBoxLayout;
    row->setSpacing(deliverabilityLineGap);
    row->addWidget(
        new VtoTaskTag(decision.executed ? QStringLiteral("Done") : QStringLiteral("Would do"),
                       decision.executed ? VtoTaskTag::State::done : VtoTaskTag::State::idle),
        0, Qt::AlignVCenter);
    row->addWidget(deliverabilityText(Format::relative(decision.at, now),
                                      Tokens::Typography::caption, Palette::textMuted),
                   0, Qt::AlignVCenter);
    auto *address = new DeliverabilityAddress(decision.address);
    connect(address, &QAbstractButton::clicked, this,
            [this, id = decision.mailboxId] { openDecision(id); });
    row->addWidget(address, 1, Qt::AlignVCenter);
    lines->addLayout(row);
    logColumn_->addWidget(entry);
  }
  logColumn_->addWidget(deliverabilityText(store_->summary(now), Tokens::Typography::body,
                                           Palette::textPrimary, true));
  if (!report->automatic) {
    logColumn_->addWidget(deliverabilityText(
        QStringLiteral("Watching only. I log what I would do and change nothing on your inboxes."),
        Tokens::Typography::small, Palette::textMuted, true));
  }
  logColumn_->addStretch();
}

QStringList DeliverabilityPage::logLines() const {
  QStringList lines;
  const QList<TextBlock *> blocks = log_->widget()->findChildren<TextBlock *>();
  for (const TextBlock *block : blocks) {
    lines << block->text();
  }
  return lines;
}

QList<QAbstractButton *> DeliverabilityPage::addressButtons() const {
  return log_->widget()->findChildren<QAbstractButton *>();
}

void DeliverabilityPage::openDecision(const QString &mailboxId) {
  if (store_.isNull()) {
    return;
  }
  const DeliverabilityReport *report = store_->report().value();
  if (report == nullptr) {
    return;
  }
  for (const DeliverabilityInbox &inbox : report->inboxes) {
    if (inbox.id == mailboxId) {
      openDetail(inbox);
      return;
    }
  }
}

void DeliverabilityPage::openDetail(const DeliverabilityInbox &inbox) {
  if (model_.isNull()) {
    return;
  }
  QPointer<DeliverabilityStore> store = store_;
  Clock &clock = model_->clock();
  model_->overlays()->present(
      inbox.address, std::nullopt, deliverabilityModalWidth,
      [store, inbox, &clock] { return new DeliverabilityDetailModal(store, inbox, clock); });
}

} // namespace vto
