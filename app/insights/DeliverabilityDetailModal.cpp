#include "insights/DeliverabilityDetailModal.h"

#include "insights/DeliverabilityStore.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/foundation/Palette.h"
#include "overlays/widgets/Sparkline.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr int deliverabilityDetailGap = 16;
constexpr int deliverabilityDetailHeaderGap = 12;
constexpr int deliverabilityDetailTrendGap = 8;
constexpr int deliverabilityDetailTrendHeight = 64;
constexpr int deliverabilityDetailTileGap = 2;
constexpr int deliverabilityDetailTileMinimum = 10;

const QString deliverabilityDash = QStringLiteral("\u2013");

TextBlock *deliverabilityDetailText(const TypeSpec &type, ThemedColor color, bool wraps) {
  return new TextBlock(QString(), vtoText(type, color), wraps, Qt::AlignLeft | Qt::AlignTop);
}

} // namespace

DeliverabilityDetailModal::DeliverabilityDetailModal(DeliverabilityStore *store,
                                                     DeliverabilityInbox inbox, Clock &clock,
                                                     QWidget *parent)
    : QWidget(parent), store_(store), inbox_(std::move(inbox)), clock_(clock) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(deliverabilityDetailGap);

  auto *header = new QHBoxLayout;
  header->setSpacing(deliverabilityDetailHeaderGap);
  badge_ = new VtoBadge(QString(), BadgeTone::neutral, false);
  header->addWidget(badge_, 0, Qt::AlignVCenter);
  lastScan_ = deliverabilityDetailText(Tokens::Typography::small, Palette::textMuted, false);
  header->addWidget(lastScan_, 1, Qt::AlignVCenter);
  column->addLayout(header);

  reason_ = deliverabilityDetailText(Tokens::Typography::body, Palette::textPrimary, true);
  column->addWidget(reason_);

  auto *tiles = new QGridLayout;
  tiles->setContentsMargins(0, 0, 0, 0);
  tiles->setHorizontalSpacing(deliverabilityDetailGap);
  tiles->setVerticalSpacing(deliverabilityDetailGap);
  const char *labels[] = {"Inbox rate", "Checks, 7 days", "Spam",        "Bounce",
                          "Reply",      "vs pool",        "Gmail seeds", "Outlook seeds"};
  for (int i = 0; i < 8; ++i) {
    auto *tile = new QVBoxLayout;
    tile->setSpacing(deliverabilityDetailTileGap);
    TextBlock *label =
        deliverabilityDetailText(Tokens::Typography::caption, Palette::textMuted, false);
    label->setText(QString::fromUtf8(labels[i]));
    tile->addWidget(label);
    values_.at(std::size_t(i)) =
        deliverabilityDetailText(Tokens::Typography::bodyStrong, Palette::textPrimary, false);
    tile->addWidget(values_.at(std::size_t(i)));
    tiles->addLayout(tile, i / 4, i % 4, Qt::AlignLeft | Qt::AlignTop);
  }
  for (int c = 0; c < 4; ++c) {
    tiles->setColumnStretch(c, 1);
    tiles->setColumnMinimumWidth(c, deliverabilityDetailTileMinimum);
  }
  column->addLayout(tiles);

  trendBox_ = new QWidget;
  auto *trend = new QVBoxLayout(trendBox_);
  trend->setContentsMargins(0, 0, 0, 0);
  trend->setSpacing(deliverabilityDetailTrendGap);
  TextBlock *trendLabel =
      deliverabilityDetailText(Tokens::Typography::caption, Palette::textMuted, false);
  trendLabel->setText(QStringLiteral("Inbox rate, 14 days"));
  trend->addWidget(trendLabel);
  sparkline_ = new Sparkline({}, Palette::success);
  sparkline_->setFixedHeight(deliverabilityDetailTrendHeight);
  trend->addWidget(sparkline_);
  column->addWidget(trendBox_);

  decisions_ = new QWidget;
  decisionLines_ = new QVBoxLayout(decisions_);
  decisionLines_->setContentsMargins(0, 0, 0, 0);
  decisionLines_->setSpacing(deliverabilityDetailTrendGap);
  column->addWidget(decisions_);
  column->addStretch();

  redraw();

  // One request for the modal's life; the handle goes with the modal, so an answer that
  // comes after it closed touches nothing.
  if (store_) {
    QPointer<DeliverabilityDetailModal> self(this);
    const QString id = inbox_.id;
    load_ = TaskHandle::start([self, store = store_, id](CancelToken cancel) -> QCoro::Task<> {
      if (!store) {
        co_return;
      }
      auto asking = store->inboxDetail(id, cancel);
      auto answer = co_await asking;
      if (!self || cancel.isCancelled()) {
        co_return;
      }
      // Any failure keeps the row's figures, silently.
      if (answer) {
        self->detail_ = std::move(*answer);
        self->redraw();
      }
    });
  }
}

DeliverabilityDetailModal::~DeliverabilityDetailModal() = default;

Sparkline *DeliverabilityDetailModal::trend() const {
  return trendBox_->isHidden() ? nullptr : sparkline_;
}

QStringList DeliverabilityDetailModal::decisionLines() const {
  QStringList lines;
  for (int i = 0; i < decisionLines_->count(); ++i) {
    if (auto *line = qobject_cast<TextBlock *>(decisionLines_->itemAt(i)->widget())) {
      lines << line->text();
    }
  }
  return lines;
}

void DeliverabilityDetailModal::redraw() {
  const DeliverabilityInbox &inbox = shown();
  const auto [word, tone] = stageWords(inbox.stage);
  badge_->setText(word);
  badge_->setTone(tone);
  const QDateTime now = clock_.now();
  lastScan_->setText(QStringLiteral("Last scan ") + (inbox.lastScanAt
                                                         ? Format::relative(inbox.lastScanAt, now)
                                                         : QStringLiteral("not yet")));
  reason_->setText(
      inbox.reason.value_or(QStringLiteral("Only active, connected inboxes are scanned.")));
  const std::array<QString, 8> texts = tileTexts(inbox);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    values_.at(i)->setText(texts.at(i));
  }

  const bool trendShown = detail_ && detail_->trend.size() >= 2;
  sparkline_->setValues(trendShown ? trendValues(detail_->trend) : QList<qint64>{});
  trendBox_->setVisible(trendShown);

  while (QLayoutItem *item = decisionLines_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (detail_) {
    for (const DeliverabilityDecision &decision : detail_->decisions) {
      TextBlock *line =
          deliverabilityDetailText(Tokens::Typography::small, Palette::textSecondary, true);
      line->setText(Format::relative(decision.at, now) + QStringLiteral(": ") + decision.why);
      decisionLines_->addWidget(line);
    }
  }
  decisions_->setVisible(decisionLines_->count() > 0);
}

std::array<QString, 8> DeliverabilityDetailModal::tileTexts(const DeliverabilityInbox &inbox) {
  // The checks as plain digits: a count of the week, read beside the rates.
  return {percent(inbox.inboxRate),  QString::number(inbox.n), percent(inbox.spamRate),
          percent(inbox.bounceRate), percent(inbox.replyRate), standing(inbox.z),
          percent(inbox.google),     percent(inbox.microsoft)};
}

QList<qint64>
DeliverabilityDetailModal::trendValues(const QList<DeliverabilityInboxDetail::Day> &trend) {
  QList<qint64> values;
  values.reserve(trend.size());
  for (const DeliverabilityInboxDetail::Day &day : trend) {
    // Rates are percents: one far outside them (or not a number) is held to the range before
    // it becomes an integer.
    const double rate = std::isnan(day.inboxRate) ? 0.0 : std::clamp(day.inboxRate, 0.0, 100.0);
    values << qint64(std::lround(rate * 10));
  }
  return values;
}

QString DeliverabilityDetailModal::percent(const std::optional<double> &rate) {
  return rate ? QString::asprintf("%.1f%%", *rate) : deliverabilityDash;
}

std::pair<QString, BadgeTone>
DeliverabilityDetailModal::stageWords(const std::optional<QString> &stage) {
  if (!stage) {
    return {QStringLiteral("Not scanned"), BadgeTone::neutral};
  }
  return {DeliverabilityStore::stageLabel(*stage), DeliverabilityStore::stageTone(*stage)};
}

QString DeliverabilityDetailModal::standing(const std::optional<double> &z) {
  if (!z) {
    return deliverabilityDash;
  }
  return QString::asprintf("%s%.1f", *z >= 0 ? "+" : "", *z) + QStringLiteral("\u03c3");
}

} // namespace vto
