/*
 * Lays out a single capped column in the middle of whatever width a panel receives, and offers
 * derived panels ways to fill it. The add methods put items in a layout that belongs to the inner
 * column widget, not to the panel, so Qt never positions that column itself: resizeEvent does,
 * from columnRect. The size queries share columnWidth with that placement, so the height promised
 * for a width matches the height the column takes.
 */
#include "design/controls/StatePanel.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double padding = Tokens::Space::s6;
constexpr double spacing = Tokens::Space::s3;
constexpr double maxWidth = Tokens::Size::emptyMax;
constexpr double disc = Tokens::Size::emptyIcon;
constexpr double glyph = Tokens::Space::s7;
constexpr double glyphStroke = 1.75;

class IconDisc final : public QWidget {
public:
  // The key and both colours are kept unresolved, and paintEvent resolves the colours for the
  // appearance in force at each paint.
  IconDisc(const QString &key, const ThemedColor &ink, const ThemedColor &fill, QWidget *parent)
      : QWidget(parent), key_(key), ink_(ink), fill_(fill) {
    setFixedSize(int(disc), int(disc));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(resolved(fill_, this));
    painter.drawEllipse(QRectF(rect()));
    QRectF icon(0, 0, glyph, glyph);
    // The icon is centred on the same floating-point rectangle the ellipse fills, so the two stay
    // concentric whatever the disc's size.
    icon.moveCenter(QRectF(rect()).center());
    ControlPaint::icon(painter, icon, key_, resolved(ink_, this), glyphStroke);
  }

private:
  QString key_;
  ThemedColor ink_;
  ThemedColor fill_;
};

} // namespace

StatePanel::StatePanel(QWidget *parent)
    : QWidget(parent), column_(new QWidget(this)), layout_(new QVBoxLayout(column_)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(int(spacing));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Having hasHeightForWidth return true is not enough for layouts that read the size policy, so
  // the flag is set there too.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void StatePanel::addIconDisc(const QString &key, const ThemedColor &ink, const ThemedColor &fill) {
  addCentred(new IconDisc(key, ink, fill, column_));
}

// Extra room is made by wrapping the item in a holder with a top margin, because the column's
// layout has one spacing for all gaps. The room adds to that spacing: with `above` at 8, the gap
// over a later item is 12 + 8 = 20. Zero and negative values take the plain path.
void StatePanel::addCentred(QWidget *item, int above) {
  if (above > 0) {
    auto *holder = new QWidget(column_);
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, above, 0, 0);
    holderLayout->addWidget(item, 0, Qt::AlignHCenter);
    layout_->addWidget(holder);
  } else {
    item->setParent(column_);
    layout_->addWidget(item, 0, Qt::AlignHCenter);
  }
  updateGeometry();
}

void StatePanel::addFull(QWidget *item) {
  item->setParent(column_);
  layout_->addWidget(item);
  updateGeometry();
}

// The clamp keeps a panel narrower than its padding at a column of 0. A width of 500 leaves 452
// and is capped at 420, 300 gives 252, and 40 gives 0.
double StatePanel::columnWidth(double width) const {
  return std::clamp(width - 2 * padding, 0.0, maxWidth);
}

QRect StatePanel::columnRect() const {
  const double w = columnWidth(width());
  const int h =
      layout_->hasHeightForWidth() ? layout_->heightForWidth(int(w)) : layout_->sizeHint().height();
  // At a panel width of 500 the column is 420 wide and starts at (500 - 420) / 2 = 40.
  return QRect(int(std::round((width() - w) / 2)), int(padding), int(w), h);
}

// Must measure the layout exactly as columnRect does, or the column would outgrow the panel or
// leave a gap below.
int StatePanel::heightForWidth(int width) const {
  const int w = int(columnWidth(width));
  const int h =
      layout_->hasHeightForWidth() ? layout_->heightForWidth(w) : layout_->sizeHint().height();
  return h + int(2 * padding);
}

QSize StatePanel::sizeHint() const {
  // The cap applies before the padding is added, so columnWidth gets the same column back: a
  // layout hint of 200 gives 248, and 248 - 48 is 200 again.
  const int w = int(std::min(maxWidth, double(layout_->sizeHint().width())) + 2 * padding);
  return QSize(w, heightForWidth(w));
}

QSize StatePanel::minimumSizeHint() const {
  // The height for a narrow width would count a wrap at every word; layouts that narrow the
  // panel ask for its height at that width.
  return QSize(int(2 * padding), sizeHint().height());
}

void StatePanel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  column_->setGeometry(columnRect());
}

} // namespace vto
