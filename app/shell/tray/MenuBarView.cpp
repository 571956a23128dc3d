/*
 * Draws the tray panel and rebuilds it from the model whenever something it shows changes. Model
 * changes, the waiting count and the dashboard's overview state all lead to rebuild(), which
 * empties the column and lays out header, tiles and rows again, so the widgets inside keep no link
 * to the model. A click on a row does no work here: it passes the row's label to the callback
 * given by the panel's maker. Showing the panel starts numbers_, and hiding it ends that.
 */
#include "shell/tray/MenuBarView.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "core/ports/NotifierPort.h"
#include "insights/DashboardStore.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/analytics/AnalyticsOverview.h"
#include "overlays/images/WorkspaceMark.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

// The panel's measures.
struct MenuBarMeasures {
  static constexpr int width = 320;
  static constexpr double markSize = 20;
  static constexpr double tileRadius = Tokens::Radius::rlg;
  static constexpr double valueSize = 20;
  static constexpr int rowHeight = 36;
  static constexpr double rowRadius = Tokens::Radius::rsm;
  static constexpr double rowIcon = 16;
  static constexpr double rowIconStroke = 1.9;
  static constexpr double placeholderLabel = 10;
  static constexpr double placeholderValue = 18;
};

// Real tiles and placeholders share this surface, so the cards look the same when the numbers take
// the placeholders' place.
CardSurface tileSurface() {
  return CardSurface{MenuBarMeasures::tileRadius, Palette::surfaceCard, Palette::borderSubtle,
                     true};
}

// One of today's numbers: its label, the value and, for the active mailboxes, "/ " and the
// whole count after it, smaller and muted.
class NumberTile final : public QWidget {
public:
  // The numbers are turned into text once, here, and the tile has no setters: a new value means a
  // new tile from rebuild().
  NumberTile(QString label, qint64 value, std::optional<qint64> of, QWidget *parent)
      : QWidget(parent), label_(std::move(label)), value_(Format::num(value)),
        of_(of ? QStringLiteral("/ ") + Format::num(*of) : QString()) {
    // The tile paints its text itself, so a screen reader depends on this name. For 5 active of 6
    // it is "Active 5 / 6"; without a whole count the last part is dropped.
    setAccessibleName(label_ + QLatin1Char(' ') + value_ + (of_.isEmpty() ? "" : " " + of_));
    vtoCardSurface(this, tileSurface());
    // This adds up the same parts that paintEvent() stacks: padding, label, gap, value, padding. A
    // change to one has to be made in the other, or the value gets cut off.
    setMinimumHeight(int(Tokens::Space::s3 * 2 + labelStyle().height() + Tokens::Space::s0_5 +
                         QFontMetricsF(valueFont()).height()));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF inner = QRectF(rect()).adjusted(Tokens::Space::s3, Tokens::Space::s3,
                                                 -Tokens::Space::s3, -Tokens::Space::s3);
    const VtoTextStyle label = labelStyle();
    painter.setFont(label.font());
    painter.setPen(resolved(Palette::textMuted, this));
    // The spaced capitals of "Sent today" need a little of the right inset in a third of the
    // panel; they never reach the edge.
    painter.drawText(QRectF(inner.left(), inner.top(), width() - inner.left() - Tokens::Space::s1,
                            label.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label.shown(label_));

    const QFont value = valueFont();
    const QFontMetricsF metrics(value);
    // Drawing at a point places the text's baseline there, not its top, so the ascent is added.
    // The value and the smaller count after it share this baseline and line up despite their
    // different sizes.
    const double baseline = inner.top() + label.height() + Tokens::Space::s0_5 + metrics.ascent();
    painter.setFont(value);
    painter.setPen(resolved(Palette::textPrimary, this));
    painter.drawText(QPointF(inner.left(), baseline), value_);
    if (!of_.isEmpty()) {
      painter.setFont(VtoType::caption());
      painter.setPen(resolved(Palette::textMuted, this));
      painter.drawText(
          QPointF(inner.left() + metrics.horizontalAdvance(value_) + Tokens::Space::s0_5, baseline),
          of_);
    }
  }

private:
  static VtoTextStyle labelStyle() { return {Tokens::Typography::overline, Palette::textMuted}; }
  static QFont valueFont() { return VtoType::inter(MenuBarMeasures::valueSize, QFont::DemiBold); }

  QString label_;
  QString value_;
  QString of_;
};

// The workspace name on one line, cut at its end when it is too long.
class NameLine final : public QWidget {
public:
  NameLine(QString name, QWidget *parent) : QWidget(parent), name_(std::move(name)) {
    setAccessibleName(name_);
    // An ignored width keeps a long name from asking for more room than the fixed-width panel has;
    // the name takes what the header leaves it and is cut to that while painting.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(int(style().height()));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = style().font();
    painter.setFont(font);
    painter.setPen(resolved(Palette::textPrimary, this));
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(name_, Qt::ElideRight, width()));
  }

private:
  static VtoTextStyle style() { return {Tokens::Typography::bodyStrong, Palette::textPrimary}; }
  QString name_;
};

// Uses the card and padding of a NumberTile, with two skeleton lines where the label and the value
// will be.
QWidget *placeholderTile(QWidget *parent) {
  auto *tile = new QWidget(parent);
  vtoCardSurface(tile, tileSurface());
  auto *column = new QVBoxLayout(tile);
  column->setContentsMargins(int(Tokens::Space::s3), int(Tokens::Space::s3), int(Tokens::Space::s3),
                             int(Tokens::Space::s3));
  column->setSpacing(int(Tokens::Space::s1));
  column->addWidget(new SkeletonLine(0.6, MenuBarMeasures::placeholderLabel, tile));
  column->addWidget(new SkeletonLine(0.4, MenuBarMeasures::placeholderValue, tile));
  return tile;
}

void clear(QLayout *layout) {
  // Taking index 0 each time works because the remaining items move up, until takeAt() returns
  // null on an empty layout.
  while (QLayoutItem *item = layout->takeAt(0)) {
    if (QWidget *widget = item->widget()) {
      // Out of the panel at once; gone later, as a row that was clicked may still be running.
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    } else if (QLayout *inner = item->layout()) {
      // The header, the tiles and the rows are layouts inside the column, so their widgets are
      // reached only by going one level down.
      clear(inner);
    }
    // takeAt() gives up ownership, so the item must be deleted here. For a nested layout that
    // deletes the layout itself, by now empty; for a widget it deletes just the wrapper, and for a
    // stretch this is all there is to do.
    delete item;
  }
}

} // namespace

// ---- row -------------------------------------------------------------------

MenuRowButton::MenuRowButton(const QString &label, QString icon, std::function<void()> action,
                             QWidget *parent)
    : VtoControl(parent), icon_(std::move(icon)) {
  setText(label);
  setAccessibleName(label);
  setFocusRingRadius(MenuBarMeasures::rowRadius);
  // The action lives inside the connection, and is therefore released together with the button.
  connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize MenuRowButton::sizeHint() const {
  // As wide as the panel makes it.
  return {0, MenuBarMeasures::rowHeight};
}

void MenuRowButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The hover fill is painted first so that the icon and the text lie on top of it.
  if (isHovered()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(resolved(Palette::rowHover, this));
    painter.drawRoundedRect(QRectF(rect()), MenuBarMeasures::rowRadius, MenuBarMeasures::rowRadius);
  }
  const double left = Tokens::Space::s2_5;
  const QRectF iconFrame(left, (height() - MenuBarMeasures::rowIcon) / 2, MenuBarMeasures::rowIcon,
                         MenuBarMeasures::rowIcon);
  Icon(icon_, MenuBarMeasures::rowIcon, MenuBarMeasures::rowIconStroke)
      .paint(painter, iconFrame, resolved(Palette::textSecondary, this));
  QFont font = VtoType::small();
  font.setWeight(QFont::Medium);
  painter.setFont(font);
  painter.setPen(resolved(Palette::textPrimary, this));
  const double textLeft = iconFrame.right() + Tokens::Space::s2_5;
  // The inset used before the icon is taken off again at the right, so the row's content has equal
  // margins.
  painter.drawText(QRectF(textLeft, 0, width() - textLeft - left, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
}

// ---- panel -----------------------------------------------------------------

const AnalyticsOverview::Today *MenuBarView::todayOf(const WorkspaceSession &session) {
  // Any of three things can be missing: the dashboard store, its loaded overview, or today's part
  // of it; each gives null. The result points into the overview that the store holds, so callers
  // copy the numbers out at once and do not keep the pointer past the next change.
  const DashboardStore *dashboard = DashboardStore::of(session);
  const AnalyticsOverview *overview =
      dashboard != nullptr ? dashboard->overview().value() : nullptr;
  return overview != nullptr && overview->combined.today ? &*overview->combined.today : nullptr;
}

MenuBarView::MenuBarView(AppModel &model, std::function<void(const QString &)> rows,
                         QWidget *parent)
    : QWidget(parent), model_(&model), rows_(std::move(rows)) {
  setObjectName(QStringLiteral("menuBarPanel"));
  setAccessibleName(QStringLiteral("Vantoro"));
  // With the width fixed, only the height changes with the content.
  setFixedWidth(MenuBarMeasures::width);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(int(Tokens::Space::s4), int(Tokens::Space::s4), int(Tokens::Space::s4),
                             int(Tokens::Space::s4));
  column->setSpacing(int(Tokens::Space::s3));
  connect(&model, &AppModel::changed, this, &MenuBarView::rebuild);
  if (NotifierPort *notifier = model.notifier()) {
    connect(notifier, &NotifierPort::waitingChanged, this, &MenuBarView::rebuild);
  }
  // This comes last because rebuild() fetches the column through layout(), which has to be
  // installed by then.
  rebuild();
}

void MenuBarView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Tied to showing rather than to construction, so a panel that is built but not shown starts
  // nothing; hideEvent() ends it.
  numbers_.begin(model_);
}

void MenuBarView::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  numbers_.end();
}

void MenuBarView::rebuild() {
  // The cast holds because the constructor installs a QVBoxLayout and nothing here replaces it.
  auto *column = static_cast<QVBoxLayout *>(layout());
  clear(column);
  // Each rebuild connects again below. Without this, one state change would leave two connections,
  // the next would rebuild twice and leave four, and so on; connections to an earlier session's
  // dashboard would stay too. On the first run the handle is empty and the call has no effect.
  disconnect(overviewChanged_);
  // With the model gone the panel stays empty, as its old content has already been cleared.
  if (!model_) {
    return;
  }
  const std::shared_ptr<WorkspaceSession> &session = model_->session();
  const qint64 waiting = model_->notifier() != nullptr ? model_->notifier()->waiting() : 0;

  auto *header = new QHBoxLayout;
  header->setSpacing(int(Tokens::Space::s2));
  // The same condition as for the tray menu's header: without both a session and a current
  // workspace, the app's name stands in for the workspace's.
  if (session && model_->current()) {
    const WorkspaceSummary &workspace = *model_->current();
    header->addWidget(
        new WorkspaceMark(workspace.name, workspace.logoUrl, MenuBarMeasures::markSize, this));
    auto *name = new NameLine(workspace.name, this);
    // The stretch gives the name all the spare width, which pushes a badge to the right edge. The
    // plain "Vantoro" header gets the same effect from a stretch after it.
    header->addWidget(name, 1);
  } else {
    header->addWidget(new TextBlock(QStringLiteral("Vantoro"),
                                    {Tokens::Typography::bodyStrong, Palette::textPrimary}, false,
                                    Qt::AlignLeft | Qt::AlignVCenter, this));
    header->addStretch(1);
  }
  if (waiting >= 1) {
    header->addWidget(
        new VtoBadge(QString::number(waiting) + QStringLiteral(" waiting"), BadgeTone::brand));
  }
  // Joining the column makes the panel the parent of the header's widgets, including the badge,
  // which was created without one.
  column->addLayout(header);

  if (session) {
    if (DashboardStore *dashboard = DashboardStore::of(*session)) {
      // The handle is kept so that the next rebuild can undo this connection. It is made whether
      // or not numbers are there yet, so their arrival replaces the placeholders.
      overviewChanged_ =
          connect(&dashboard->overview(), &ResourceBase::stateChanged, this, &MenuBarView::rebuild);
    }
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(int(Tokens::Space::s2));
    // Either branch puts three tiles of equal stretch in the row, so the columns stay where they
    // are when the numbers come in.
    if (const AnalyticsOverview::Today *today = todayOf(*session)) {
      tiles->addWidget(new NumberTile(QStringLiteral("Sent today"), today->sent(), {}, this), 1);
      tiles->addWidget(new NumberTile(QStringLiteral("Replies"), today->replies, {}, this), 1);
      tiles->addWidget(
          new NumberTile(QStringLiteral("Active"), today->active, today->mailboxes, this), 1);
    } else {
      for (int i = 0; i < 3; ++i) {
        tiles->addWidget(placeholderTile(this), 1);
      }
    }
    column->addLayout(tiles);
  } else {
    column->addWidget(new TextBlock(QStringLiteral("Sign in to see today\u2019s numbers."),
                                    {Tokens::Typography::small, Palette::textMuted}, true,
                                    Qt::AlignLeft, this));
  }

  auto *rows = new QVBoxLayout;
  rows->setContentsMargins(0, int(Tokens::Space::s1), 0, 0);
  rows->setSpacing(int(Tokens::Space::s0_5));
  const auto row = [this, rows](const char *label, QLatin1StringView icon) {
    const QString text = QString::fromUtf8(label);
    // The inner lambda keeps its own copy of the text, since it runs long after this call has
    // returned. The same text is both the visible label and the key sent to rows_, so it must
    // match what the receiver compares.
    rows->addWidget(new MenuRowButton(
        text, QString(icon), [this, text] { rows_(text); }, this));
  };
  if (session) {
    row("Open Inbox", Icons::inbox);
    row("Open Dashboard", Icons::dashboard);
    row("Check mail now", Icons::refresh);
  } else {
    row("Open Vantoro", Icons::arrowUpRight);
  }
  column->addLayout(rows);
  // The content's height may have changed, for instance from three rows to one on signing out, and
  // no outer layout resizes a pop-up. The top-left corner stays put, so the panel grows or shrinks
  // at its lower edge.
  adjustSize();
}

void MenuBarView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // The colour is resolved at each paint, so a switch between light and dark shows with the next
  // repaint and needs no rebuild.
  painter.fillRect(rect(), resolved(Palette::surfaceRaised, this));
}

} // namespace vto
