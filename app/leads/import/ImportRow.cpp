/*
 * Builds one fixed-height row for an import, with its status tile and progress bar. The
 * constructor creates every widget once; render() then fills, shows or hides them from the row's
 * own copy of the import, so changed import data needs a new row. List names and the member's role
 * come from the store, and its signals run render() again when they change. Cancelling takes a
 * separate path: cancel() puts the id in a set that rows can share, and showCancelling() dims the
 * button by that set.
 */
#include "leads/import/ImportRow.h"

#include "leads/LeadsStore.h"

#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/SelectableText.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "models/workspace/Role.h"
#include "overlays/menus/TooltipModifier.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// ImportRow::rowHeight is a fixed 89: the padding takes 12 above and 12 below and leaves 65 for
// the lines. A change to these spacings has to be checked against that height, since the row does
// not grow.
constexpr int importRowPadding = 12;
constexpr int importRowLinesSpacing = 3;
constexpr int importRowProgressSpacing = 4;
constexpr double importTileSide = 36;
constexpr double importTileCorner = 10;
constexpr double importTileIcon = 16;
constexpr double importTileStroke = 1.75;
constexpr double importCancellingOpacity = 0.5;

// Queued counts as running here. Any other status, an unknown one included, is treated as ended:
// no progress block and no cancel button.
bool importRowRuns(const LeadImport &item) {
  return item.status == QLatin1String("queued") || item.status == QLatin1String("running");
}

// Changes a copy, so the shared small type keeps its own weight.
TypeSpec importStrongSmall() {
  TypeSpec type = Tokens::Typography::small;
  type.weight = QFont::DemiBold;
  return type;
}

// The status tile: the spreadsheet icon in the tone's ink on the tone's tint.
class ImportTile final : public QWidget {
public:
  ImportTile() { setFixedSize(int(importTileSide), int(importTileSide)); }

  void setTone(BadgeTone tone) {
    if (tone != tone_) {
      tone_ = tone;
      update();
    }
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const BadgeColors colors = Palette::badge(tone_);
    ControlPaint::fill(painter, QRectF(rect()), importTileCorner,
                       resolved(colors.background, this));
    // Centres the icon: (36 - 16) / 2 leaves 10 on each side.
    const QRectF frame((width() - importTileIcon) / 2, (height() - importTileIcon) / 2,
                       importTileIcon, importTileIcon);
    ControlPaint::icon(painter, frame, QString(Icons::fileSpreadsheet),
                       resolved(colors.foreground, this), importTileStroke);
  }

private:
  BadgeTone tone_ = BadgeTone::neutral;
};

} // namespace

ImportProgressBar::ImportProgressBar(QWidget *parent) : QWidget(parent) {
  shown_.setOwner(this);
  setFixedHeight(int(height));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ImportProgressBar::setFraction(double fraction) {
  // NaN would come through std::clamp unchanged and never equal fraction_, so it is caught first.
  // NaN and both infinities read as 0.
  const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  if (clamped == fraction_) {
    return;
  }
  // fraction_ is the goal and shown_ the value on its way there. fraction() and fillWidth() answer
  // from the goal, while painting uses shown_.
  fraction_ = clamped;
  // A bar that has not been drawn yet starts where its import stands.
  if (isVisible()) {
    shown_.animateTo(clamped, Motion::glide(Motion::glideDuration));
  } else {
    shown_.jumpTo(clamped);
  }
  update();
}

// At a width of 260, a fraction of 0.5 gives 130, and 0.01 gives 2.6, which is raised to 6.
double ImportProgressBar::fillWidth() const {
  return std::max(leastFill, width() * fraction_);
}

QSize ImportProgressBar::sizeHint() const {
  return {ImportRow::progressWidth, int(height)};
}

void ImportProgressBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track(0, 0, width(), height);
  ControlPaint::fill(painter, track, height / 2, resolved(Palette::neutralSoft, this));
  // The same least width as fillWidth(), but from the moving value, clamped so that the fill stays
  // within the track whatever the animation yields.
  const double fill = std::max(leastFill, width() * std::clamp(shown_.value(), 0.0, 1.0));
  // On a bar narrower than the least fill, the cap at width() keeps the fill from running past the
  // track.
  ControlPaint::fill(painter, QRectF(0, 0, std::min<double>(fill, width()), height), height / 2,
                     resolved(Palette::info, this));
}

// `cancelling` must not be null, as the row reads it without a check. A null store is allowed: the
// row then follows no signals and offers no cancel.
ImportRow::ImportRow(LeadsStore *store, LeadImport item, std::shared_ptr<QSet<QString>> cancelling,
                     QWidget *parent)
    : QWidget(parent), store_(store), item_(std::move(item)), cancelling_(std::move(cancelling)) {
  setFixedHeight(rowHeight);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, importRowPadding, 0, importRowPadding);
  row->setSpacing(int(Tokens::Space::s3));
  row->setAlignment(Qt::AlignTop);

  tile_ = new ImportTile;
  row->addWidget(tile_, 0, Qt::AlignTop);

  auto *lines = new QVBoxLayout;
  lines->setSpacing(importRowLinesSpacing);
  title_ = new SelectableText(QString(), importStrongSmall(), Palette::textPrimary, false);
  lines->addWidget(title_);
  subtitle_ = new TextBlock(QString(), vtoText(Tokens::Typography::caption, Palette::textMuted),
                            false, Qt::AlignLeft | Qt::AlignVCenter);
  lines->addWidget(subtitle_);

  progressBlock_ = new QWidget;
  progressBlock_->setMaximumWidth(progressWidth);
  auto *progress = new QVBoxLayout(progressBlock_);
  progress->setContentsMargins(0, 0, 0, 0);
  progress->setSpacing(importRowProgressSpacing);
  bar_ = new ImportProgressBar;
  progress->addWidget(bar_);
  caption_ = new TextBlock(QString(), vtoText(Tokens::Typography::caption, Palette::textMuted),
                           false, Qt::AlignLeft | Qt::AlignVCenter);
  progress->addWidget(caption_);
  lines->addWidget(progressBlock_);

  outcome_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textSecondary),
                           false, Qt::AlignLeft | Qt::AlignVCenter);
  lines->addWidget(outcome_);
  error_ = new TextBlock(QString(), vtoText(Tokens::Typography::caption, Palette::dangerText),
                         false, Qt::AlignLeft | Qt::AlignTop);
  lines->addWidget(error_);
  // Takes up the height that hidden lines leave, so the visible ones stay at the top of the
  // fixed-height row.
  lines->addStretch(1);
  row->addLayout(lines, 1);
  row->addSpacing(int(Tokens::Space::s2));

  auto *side = new QVBoxLayout;
  side->setSpacing(int(Tokens::Space::s2));
  side->setAlignment(Qt::AlignTop | Qt::AlignRight);
  badge_ = new VtoBadge(QString(), BadgeTone::neutral, true, false);
  side->addWidget(badge_, 0, Qt::AlignRight);
  cancel_ =
      new VtoIconButton(QStringLiteral("Cancel import"), QString(Icons::circleX),
                        ButtonVariant::ghost, ButtonSize::sm, false, TooltipPlacement::bottom);
  connect(cancel_, &VtoIconButton::clicked, this, &ImportRow::cancel);
  side->addWidget(cancel_, 0, Qt::AlignRight);
  side->addStretch(1);
  row->addLayout(side);

  if (store_) {
    // The session decides whether the cancel button shows, and the lists supply the name in the
    // subtitle. Either can arrive after the row is built.
    connect(store_, &LeadsStore::sessionChanged, this, &ImportRow::render);
    connect(&store_->lists(), &ResourceBase::stateChanged, this, &ImportRow::render);
  }
  render();
  // A row built again while its cancel is on its way finds its id in the set and starts dimmed.
  showCancelling();
}

ImportRow::~ImportRow() = default;

// Rows come before parts: 250 of 1,000 rows give 0.25 even if the parts say otherwise. With a
// missing or zero total, 3 of 4 parts give 0.75. The casts keep the division from being done in
// whole numbers, and the clamp holds a read count above the total at 1.
double ImportRow::progress(const LeadImport &item) {
  const qint64 total = item.totalRows.value_or(0);
  double fraction = 0;
  if (total > 0) {
    fraction = double(item.readRows) / double(total);
  } else if (item.parts && *item.parts > 0) {
    fraction = double(item.partsDone) / double(*item.parts);
  }
  return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
}

// Looks at the row total alone, so the bar can move by parts while the caption still says the file
// is being read.
QString ImportRow::progressCaption(const LeadImport &item) {
  const qint64 total = item.totalRows.value_or(0);
  if (total < 1) {
    return QStringLiteral("Reading the file\u2026");
  }
  return Format::num(item.readRows) + QStringLiteral(" of ") + Format::num(total) +
         QStringLiteral(" rows");
}

QString ImportRow::target(const LeadImport &item, const LeadsStore *store) {
  if (!item.listId) {
    return QStringLiteral("Into your leads");
  }
  // The name is looked up at each call, so a row that first said "a list" gets the real name when
  // the lists change and render() runs again.
  const std::optional<LeadList> list = store != nullptr ? store->list(*item.listId) : std::nullopt;
  return QStringLiteral("Into ") + (list ? list->name : QStringLiteral("a list"));
}

// Needs a queued or running import, a live store, a session and at least the member role; if one
// is missing, the button is hidden.
bool ImportRow::canCancel() const {
  if (!importRowRuns(item_) || store_.isNull()) {
    return false;
  }
  const WorkspaceSession *session = store_->session();
  return session != nullptr && session->workspace().role.atLeast(Role::member);
}

// Runs again on store signals, so each part is set in both directions, shown or hidden, filled or
// emptied, and nothing from an earlier call remains.
void ImportRow::render() {
  const bool runs = importRowRuns(item_);
  static_cast<ImportTile *>(tile_)->setTone(item_.statusTone());
  title_->setText(item_.fileName.value_or(QStringLiteral("CSV")));
  subtitle_->setText(target(item_, store_) + QStringLiteral(" \u00b7 ") +
                     Format::day(item_.startedAt ? item_.startedAt : item_.createdAt));

  progressBlock_->setVisible(runs);
  if (runs) {
    bar_->setFraction(progress(item_));
    caption_->setText(progressCaption(item_));
  }
  const QString outcome = runs ? QString() : item_.outcome();
  outcome_->setVisible(!outcome.isEmpty());
  outcome_->setText(outcome);
  // lastError serves two places. With at least one skipped row it is the tooltip of the outcome
  // line; on a failed import it is the text of the error line. A failed import with skipped rows
  // uses both.
  const bool explains = item_.skipped >= 1 && item_.lastError && !item_.lastError->isEmpty();
  vtoTooltip(outcome_, explains ? *item_.lastError : QString(), TooltipPlacement::bottom);
  const bool failed =
      item_.status == QLatin1String("failed") && item_.lastError && !item_.lastError->isEmpty();
  error_->setVisible(failed);
  error_->setText(failed ? *item_.lastError : QString());
  // The reason stands on one line; a longer one reads whole under the pointer.
  vtoTooltip(error_, failed ? *item_.lastError : QString(), TooltipPlacement::bottom);

  badge_->setText(item_.statusLabel());
  badge_->setTone(item_.statusTone());
  // A queued import has a still badge, although it shows the progress block like a running one.
  badge_->setPulse(item_.status == QLatin1String("running"));
  cancel_->setVisible(canCancel());
  cancel_->setAccessibleName(QStringLiteral("Cancel import of ") +
                             item_.fileName.value_or(QStringLiteral("the file")));
}

void ImportRow::cancel() {
  if (store_.isNull()) {
    return;
  }
  // The id goes in before the work starts, so the removal at the end of the work cannot come
  // first.
  cancelling_->insert(item_.id);
  showCancelling();
  // The row can be destroyed while the request is under way, so it is held by a guarded pointer.
  // The set is held by its shared pointer and stays valid without the row.
  const QPointer<ImportRow> self(this);
  const QPointer<LeadsStore> store = store_;
  // The store's work: the request ends as it would with the history closed.
  store->run([self, store, item = item_, ids = cancelling_](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto cancelling = store->cancelImport(item, cancel);
      co_await cancelling;
    }
    // The id leaves the set whatever the cancel led to, and also when the row or the store is
    // gone.
    ids->remove(item.id);
    if (self) {
      self->showCancelling();
    }
  });
}

void ImportRow::showCancelling() {
  if (cancelling()) {
    auto *effect = new QGraphicsOpacityEffect(cancel_);
    effect->setOpacity(importCancellingOpacity);
    // The button takes ownership of the effect and deletes the one it had, so repeated calls do
    // not pile up effects; passing null removes it.
    cancel_->setGraphicsEffect(effect);
  } else {
    cancel_->setGraphicsEffect(nullptr);
  }
}

void ImportRow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // The divider lies inside the row's own height, along its bottom edge, so it adds nothing to
  // rowHeight.
  const double line = Tokens::Size::hairline;
  painter.fillRect(QRectF(0, height() - line, width(), line),
                   resolved(Palette::borderSubtle, this));
}

} // namespace vto
