/*
 * Draws the two lists used when connecting a Google Workspace: the inboxes to pick and the
 * results. Both hand a paint function to a `VirtualSections` list and sit in the same scrolling
 * card. The inbox list keeps no picks: it asks `isPicked_` while painting and reports a click
 * through `toggled`, so the owner has to store the pick and then call `picksChanged`. An inbox row
 * under the pointer is swapped for a real widget that has to look like the painted one.
 */
#include "accounts/connect/GoogleInboxLists.h"

#include "accounts/connect/GoogleWorkspaceFlow.h"

#include "design/controls/CardSurface.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoCheckbox.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/widgets/ClampedText.h"
#include "tables/layouts/VirtualSections.h"
#include "tables/table/TableCell.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

// With rows of 36 pixels this shows eight whole inboxes (288 pixels) and part of a ninth; with
// rows of 76, four results (304) and part of a fifth.
constexpr double googleListMaxHeight = 320;
constexpr double googleListRadius = 10;
constexpr int googleRowPadding = 12;
constexpr int googleRowGap = 12;
constexpr double googleResultIcon = 16;
constexpr double googleResultIconStroke = 1.75;
constexpr double googleResultIconDrop = 2;
constexpr double googleResultTextGap = 2;
constexpr int googleResultMessageLines = 2;
const QString googleExistingBadge = QStringLiteral("Already connected");

// The card the lists sit on: its fill and border, drawn by the list's frame.
void googleListCard(QWidget *frame) {
  vtoCardSurface(
      frame, CardSurface{googleListRadius, Palette::surfaceCard, Palette::borderDefault, false});
}

void googleListDivider(QPainter &painter, const QRectF &rect, ColorScheme scheme) {
  // The line takes the last pixel inside the row: a row from 0 to 36 gets it at 35 to 36, clear of
  // the next row.
  painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1),
                   Palette::borderSubtle.resolved(scheme));
}

// The badge's rectangle at the right of a row, vertically centred on `centreY`.
QRectF googleBadgeRect(const CellCustom &badge, const QRectF &row, double centreY) {
  return QRectF(row.right() - googleRowPadding - badge.size.width(),
                centreY - badge.size.height() / 2, badge.size.width(), badge.size.height());
}

// A list on the card: the rows inside a scroll area no taller than 320 pixels.
template <typename Item> ModalScroll *googleListFrame(QWidget *owner, VirtualSections<Item> *list) {
  googleListCard(owner);
  auto *content = new QWidget;
  auto *inner = new QVBoxLayout(content);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(0);
  inner->addWidget(list);
  auto *scroll = new ModalScroll(googleListMaxHeight, content);
  auto *column = new QVBoxLayout(owner);
  // One pixel stays free on each side so the scroll area does not cover the card's border.
  column->setContentsMargins(1, 1, 1, 1);
  column->addWidget(scroll);
  return scroll;
}

// The row under the pointer: the same look, with a real checkbox and badge.
class GoogleInboxHoverRow final : public QWidget {
public:
  GoogleInboxHoverRow(const GoogleInboxRow &row, bool on, GoogleInboxList *list) {
    setAttribute(Qt::WA_Hover);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(googleRowPadding, 0, googleRowPadding, 0);
    layout->setSpacing(googleRowGap);
    // An address already connected shows ticked whatever `on` says, as in the painted row.
    box_ = new VtoCheckbox(row.id, std::nullopt, on || row.existing, row.existing);
    layout->addWidget(box_, 1, Qt::AlignVCenter);
    if (row.existing) {
      layout->addWidget(new VtoBadge(googleExistingBadge, BadgeTone::success, true), 0,
                        Qt::AlignVCenter);
    }
    // `row` is only a reference to the caller's data, so the lambda keeps its own copy of the
    // address for clicks that come later.
    const QString address = row.id;
    QObject::connect(box_, &QAbstractButton::clicked, list,
                     [list, address](bool checked) { emit list->toggled(address, checked); });
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    // The widget stands in for the painted row, so it has to draw the divider again.
    googleListDivider(painter, QRectF(rect()), schemeFor(this));
  }

private:
  VtoCheckbox *box_;
};

} // namespace

GoogleInboxList::GoogleInboxList(std::function<bool(const QString &)> isPicked, QWidget *parent)
    : QWidget(parent), isPicked_(std::move(isPicked)) {
  SectionRowsLook<GoogleInboxRow> look;
  look.paintRow = [this](QPainter &painter, const GoogleInboxRow &row, const QRectF &rect) {
    const ColorScheme scheme = schemeFor(this);
    QRectF inner = rect.adjusted(googleRowPadding, 0, -googleRowPadding, 0);
    // The badge is placed first because its left edge sets how far the label may run. In a row
    // ending at 400, a badge 100 wide starts at 288 and the label's area ends at 276.
    if (row.existing) {
      const CellCustom badge =
          badgeCell(googleExistingBadge, googleExistingBadge, BadgeTone::success, true);
      const QRectF place = googleBadgeRect(badge, rect, rect.center().y());
      badge.paint(painter, place, scheme, false);
      inner.setRight(place.left() - googleRowGap);
    }
    VtoCheckbox::paintLook(painter, inner, row.id, std::nullopt,
                           row.existing || isPicked_(row.id) ? 1 : 0, !row.existing, scheme);
    googleListDivider(painter, rect, scheme);
  };
  look.hoveredRow = [this](const GoogleInboxRow &row) -> QWidget * {
    return new GoogleInboxHoverRow(row, isPicked_(row.id), this);
  };
  list_ = new VirtualSections<GoogleInboxRow>(rowHeight, 0, std::move(look));
  list_->setAccessibleName(QStringLiteral("Inboxes"));
  scroll_ = googleListFrame(this, list_);
}

void GoogleInboxList::setRows(QList<GoogleInboxRow> rows) {
  list_->setSections({std::move(rows)});
}

const QList<GoogleInboxRow> &GoogleInboxList::rows() const {
  static const QList<GoogleInboxRow> none;
  // The result is a reference, so the empty case needs the static list; a temporary would be gone
  // before the caller reads it.
  return list_->sections().isEmpty() ? none : list_->sections().constFirst();
}

// The list can't notice by itself that `isPicked_` would now answer differently, so the owner has
// to call this after a change.
void GoogleInboxList::picksChanged() {
  // The hovered row's checkbox is rebuilt with the new value, and every row repaints.
  list_->setSections(list_->sections());
}

GoogleResultList::GoogleResultList(QWidget *parent) : QWidget(parent) {
  SectionRowsLook<GoogleResultRow> look;
  look.paintRow = [this](QPainter &painter, const GoogleResultRow &row, const QRectF &rect) {
    const ColorScheme scheme = schemeFor(this);
    const GoogleWorkspaceFlow::ResultLook result =
        GoogleWorkspaceFlow::resultLabel(row.result.status);
    const QRectF inner =
        rect.adjusted(googleRowPadding, googleRowPadding, -googleRowPadding, -googleRowPadding);
    const QRectF icon(inner.left(), inner.top() + googleResultIconDrop, googleResultIcon,
                      googleResultIcon);
    ControlPaint::icon(
        painter, icon, result.ok ? QString(Icons::circleCheck) : QString(Icons::circleAlert),
        (result.ok ? Palette::success : Palette::danger).resolved(scheme), googleResultIconStroke);
    const CellCustom badge = badgeCell(result.label, result.label, result.tone, false);
    const VtoTextStyle addressStyle = vtoText(Tokens::Typography::small, Palette::textPrimary);
    // The badge is centred on the address line, not on the whole row, so it sits level with the
    // address.
    const QRectF place = googleBadgeRect(badge, rect, inner.top() + addressStyle.height() / 2);
    badge.paint(painter, place, scheme, false);
    const double x = icon.right() + googleRowGap;
    // In a row from 0 to 400 with a badge 100 wide, the icon spans 12 to 28, the text starts at 40
    // and its width is 288 - 12 - 40 = 236. The zero floor covers a row too narrow for any text.
    const double width = std::max(0.0, place.left() - googleRowGap - x);
    QFont strong = VtoType::small();
    strong.setWeight(QFont::Medium);
    painter.setFont(strong);
    painter.setPen(Palette::textPrimary.resolved(scheme));
    // Eliding in the middle keeps the start of the name and the end of the domain. The metrics
    // have to come from the font set on the painter, or the shortened text would not match the
    // width.
    painter.drawText(QRectF(x, inner.top(), width, addressStyle.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(strong).elidedText(row.result.address, Qt::ElideMiddle, width));
    const VtoTextStyle message = vtoText(Tokens::Typography::caption, Palette::textMuted);
    ClampedText::draw(painter,
                      QRectF(x, inner.top() + addressStyle.height() + googleResultTextGap, width,
                             message.height(googleResultMessageLines)),
                      row.result.message, message, googleResultMessageLines,
                      Palette::textMuted.resolved(scheme));
    googleListDivider(painter, rect, scheme);
  };
  list_ = new VirtualSections<GoogleResultRow>(rowHeight, 0, std::move(look));
  list_->setAccessibleName(QStringLiteral("Results"));
  scroll_ = googleListFrame(this, list_);
}

void GoogleResultList::setResults(const QList<GoogleConnectResult> &results) {
  QList<GoogleResultRow> rows;
  rows.reserve(results.size());
  for (const GoogleConnectResult &result : results) {
    // The address doubles as the row's id. An empty answer still makes one section, with no rows
    // in it.
    rows.append({result.address, result});
  }
  list_->setSections({std::move(rows)});
}

const QList<GoogleResultRow> &GoogleResultList::rows() const {
  static const QList<GoogleResultRow> none;
  return list_->sections().isEmpty() ? none : list_->sections().constFirst();
}

} // namespace vto
