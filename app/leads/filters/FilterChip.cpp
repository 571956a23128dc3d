/*
 * Paints a filter value as a capsule and lays it out by hand, without a layout. sizeHint,
 * resizeEvent and paintEvent use the same paddings, so a change to one has to be made in the
 * others. filterChipFor builds the chip for a search value and ties its close button to an edit of
 * the store's search.
 */
#include "leads/filters/FilterChip.h"

#include "leads/filters/KeywordCommits.h"

#include "leads/LeadsStore.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace vto {

namespace {

constexpr double filterChipFill = 0.7;
constexpr double filterChipBorder = 0.18;
constexpr double filterChipCloseIcon = 11;
constexpr double filterChipCloseStroke = 2.25;

QFont filterChipFont() {
  return VtoType::inter(12, QFont::Medium);
}

// The chip's close button: the cross, strong while the pointer is on it.
class FilterChipClose final : public VtoControl {
public:
  explicit FilterChipClose(QWidget *parent) : VtoControl(parent) {
    setFixedSize(int(FilterChip::closeSide), int(FilterChip::closeSide));
    setFocusRingRadius(FilterChip::closeSide / 2);
  }

protected:
  void controlStateChanged() override { update(); }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF icon(QPointF(0, 0), QSizeF(filterChipCloseIcon, filterChipCloseIcon));
    // Moves the icon's square so that its centre meets the button's.
    ControlPaint::icon(painter, icon.translated(rect().center() - icon.center()),
                       Icons::close.toString(),
                       resolved(isHovered() ? Palette::textPrimary : Palette::textHint, this),
                       filterChipCloseStroke);
  }
};

} // namespace

FilterChip::FilterChip(const QString &text, const std::optional<QString> &prefix, QWidget *parent)
    : QWidget(parent), text_(text), prefix_(prefix), close_(new FilterChipClose(this)) {
  close_->setAccessibleName(QStringLiteral("Remove ") + text_);
  // The size is fixed once, from the text and prefix given here; neither changes later.
  setFixedSize(sizeHint());
  connect(close_, &QAbstractButton::clicked, this, &FilterChip::removeClicked);
}

// Padding, gap and button take 10 + 4 + 16 + 4 = 34 pixels. A text 50 wide gives 84, and a prefix
// 20 wide adds 24 more with its gap.
QSize FilterChip::sizeHint() const {
  const QFontMetricsF metrics(filterChipFont());
  double width = leading + metrics.horizontalAdvance(text_) + gap + closeSide + trailing;
  if (prefix_) {
    width += metrics.horizontalAdvance(*prefix_) + gap;
  }
  return QSize(int(std::ceil(width)), int(chipHeight));
}

// Placed from the right edge: in a chip 84 wide the button stands at x 64, and 4 from the top.
void FilterChip::resizeEvent(QResizeEvent *) {
  close_->move(int(width() - trailing - closeSide), int((height() - closeSide) / 2));
}

void FilterChip::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Inset by half a pixel, so that the border, 1 wide and centred on its path, stays inside the
  // widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath capsule;
  capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
  painter.fillPath(capsule, resolved(Palette::brandSoft.withOpacity(filterChipFill), this));
  painter.setPen(QPen(resolved(Palette::brand.withOpacity(filterChipBorder), this), 1));
  painter.drawPath(capsule);

  const QFont font = filterChipFont();
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  double x = leading;
  if (prefix_) {
    painter.setPen(resolved(Palette::textMuted, this));
    painter.drawText(QRectF(x, 0, metrics.horizontalAdvance(*prefix_), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *prefix_);
    x += metrics.horizontalAdvance(*prefix_) + gap;
  }
  // The reverse of sizeHint: 84 - 4 - 16 - 4 - 10 leaves the 50 the text needs. Elision sets in
  // only when the chip is narrower than its hint.
  const double room = std::max(0.0, width() - trailing - closeSide - gap - x);
  painter.setPen(resolved(Palette::textPrimary, this));
  painter.drawText(QRectF(x, 0, room, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   metrics.elidedText(text_, Qt::ElideRight, room));
}

FilterChip *filterChipFor(LeadsStore *store, const LeadChips::Chip &chip, FilterChipPrefix prefix,
                          QWidget *parent) {
  const std::optional<QString> shown =
      prefix == FilterChipPrefix::own
          ? chip.prefix
          : (chip.isNot ? std::optional(QStringLiteral("Not")) : std::nullopt);
  auto *view = new FilterChip(chip.text, shown, parent);
  view->setObjectName(chip.id);
  const QPointer<LeadsStore> target(store);
  // The chip is the context object, so the connection ends with it. The lambda copies the edit,
  // because `chip` is a reference that may be gone by the click, and holds the store weakly.
  QObject::connect(view, &FilterChip::removeClicked, view,
                   [target, remove = chip.remove] { applySearchEdit(target, remove); });
  return view;
}

} // namespace vto
