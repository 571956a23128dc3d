/*
 * Lays out and paints the pieces of the What's New window from a changelog release. Feature stacks
 * either an ArtBanner with a ReleaseLead or a Banner holding its own ReleaseLead, then a ChangeRow
 * for each item; Earlier sets version and date beside smaller rows of the same kind. The
 * constructors turn the release into child widgets once, so a later change to the release does not
 * show. The classes that paint themselves work out their colours and shapes anew at each paint.
 */
#include "notify/WhatsNewParts.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/BrandMark.h"
#include "overlays/widgets/AuthBackdrop.h"
#include "overlays/widgets/ClampedText.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr double whatsNewCorner = 16;
constexpr double whatsNewArtRatio = 3.1;
// Height over width, the inverse sense of whatsNewArtRatio, which is width over height.
constexpr double whatsNewArtCut = 480.0 / 1240.0;
constexpr int whatsNewBannerHeight = 240;
constexpr int whatsNewBannerInset = 24;
constexpr int whatsNewMarkSize = 64;
constexpr int whatsNewEarlierColumn = 96;
constexpr int whatsNewEarlierGap = 20;

// The same white in both schemes, because it lies on grounds that stay dark whatever the theme.
constexpr ThemedColor whatsNewWhite(double opacity) {
  return {hex(0xFFFFFF, opacity), hex(0xFFFFFF, opacity)};
}
constexpr ThemedColor whatsNewNavy{hex(0x0B1A33), hex(0x0B1A33)};
constexpr ThemedColor whatsNewPillGround{hex(0xFCD34D), hex(0xFCD34D)};
constexpr ThemedColor whatsNewPillText{hex(0x000000, 0.80), hex(0x000000, 0.80)};
constexpr QColor whatsNewRedGlow{239, 68, 68};

ThemedColor whatsNewTone(Changelog::Item::Kind kind) {
  switch (kind) {
  case Changelog::Item::Kind::new_:
    return Palette::action;
  case Changelog::Item::Kind::improved:
    return Palette::success;
  case Changelog::Item::Kind::fixed:
    return Palette::textSecondary;
  }
  // Reached only by a value outside the enumeration; without it such a value would leave the
  // function with no result.
  return Palette::textSecondary;
}

VtoTextStyle whatsNewLabelStyle(bool onBanner) {
  // A copy of the shared token, so the wider tracking stays with this label.
  TypeSpec type = Tokens::Typography::overline;
  type.tracking = 0.8;
  return vtoText(type, onBanner ? whatsNewWhite(0.75) : Palette::action);
}

QString whatsNewLabel(const Changelog::Release &release, bool upcoming) {
  return upcoming ? QStringLiteral("NEXT UPDATE") : QStringLiteral("VERSION ") + release.version;
}

QVBoxLayout *whatsNewColumn(QWidget *owner, int spacing) {
  // Installs itself on the owner, which must not have a layout yet: Qt refuses a second one. The
  // zero margins let the pieces line up at their owners' edges.
  auto *column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

// The rounded tile of an item's kind with its icon.
class WhatsNewTile final : public QWidget {
public:
  WhatsNewTile(ThemedColor tone, QString icon, double size, QWidget *parent)
      : QWidget(parent), tone_(tone), icon_(std::move(icon)), size_(size) {
    setFixedSize(int(std::lround(size)), int(std::lround(size)));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Resolved at each paint, so a repaint after a theme change picks up the new colour. The one
    // tone serves three times: at 12% for the fill, 30% for the edge and in full for the icon.
    const QColor tone = tone_.resolved(schemeFor(this));
    QColor fill = tone;
    fill.setAlphaF(0.12);
    QColor edge = tone;
    edge.setAlphaF(0.30);
    // A pen 1 wide is centred on its path; half a unit inward keeps the whole stroke inside the
    // widget and on one row of pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    // Corner and icon scale with the tile: size 40 gives a radius of 10 and an icon of 18, size 32
    // gives 8 and 14.4.
    painter.drawRoundedRect(box, size_ * 0.25, size_ * 0.25);
    Icon(icon_, size_ * 0.45, 1.75).paint(painter, rect(), tone);
  }

private:
  ThemedColor tone_;
  QString icon_;
  double size_;
};

// "Only in Vantoro Test" on a warm yellow capsule.
class WhatsNewPill final : public QWidget {
public:
  explicit WhatsNewPill(QWidget *parent) : QWidget(parent) {
    const QSizeF text = style().measure(word());
    // Rounded up so a fractional text size is not cut. The extra 16 and 4 become 8 at each side
    // and 2 above and below, as the text is drawn centred.
    setFixedSize(int(std::ceil(text.width())) + 16, int(std::ceil(text.height())) + 4);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(whatsNewPillGround.resolved(false));
    // A radius of half the height makes both ends full half circles.
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    style().draw(painter, QRectF(rect()), word(), ColorScheme::light, Qt::AlignCenter);
  }

private:
  static QString word() { return QStringLiteral("Only in Vantoro Test"); }
  static VtoTextStyle style() { return vtoText(Tokens::Typography::caption, whatsNewPillText); }
};

// The banner's title: 28-point white text on at most two lines.
class WhatsNewBannerTitle final : public QWidget {
public:
  WhatsNewBannerTitle(QString text, QWidget *parent) : QWidget(parent), text_(std::move(text)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Lets the layout ask for the height at the real width, so a title that fits on one line takes
    // no room for a second.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    return int(std::ceil(ClampedText::height(text_, style(), width, 2)));
  }
  // 400 is just a nominal width for layouts that want a hint; the height in use comes from
  // heightForWidth.
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ClampedText::draw(painter, QRectF(rect()), text_, style(), 2, Qt::white);
  }

private:
  static VtoTextStyle style() {
    return vtoText(TypeSpec{28, 34, QFont::DemiBold, 0, false, false}, whatsNewWhite(1));
  }

  QString text_;
};

// Over the backdrop: the two glows, the shade toward the bottom and the faint inner border.
class WhatsNewGlow final : public QWidget {
public:
  explicit WhatsNewGlow(QWidget *parent) : QWidget(parent) {
    // The glow covers the entire banner, so without this it would take the mouse events meant for
    // what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // For a banner of 572 by 240 this is about 400, more than the height, so both glows reach the
    // bottom edge and overlap in the middle.
    const double reach = std::max(box.width(), box.height()) * 0.7;
    // Paints one glow that fades from the given strength at its centre to nothing at the reach.
    // The colour is taken by value, so the alpha changes stay inside the call.
    const auto glow = [&](QPointF centre, QColor color, double strength) {
      QRadialGradient gradient(centre, reach);
      color.setAlphaF(strength);
      gradient.setColorAt(0, color);
      color.setAlphaF(0);
      gradient.setColorAt(1, color);
      painter.fillRect(box, gradient);
    };
    glow(box.topLeft() + QPointF(box.width() * 0.1, 0), Palette::action.resolved(true), 0.45);
    glow(box.topRight() - QPointF(box.width() * 0.1, 0), whatsNewRedGlow, 0.30);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    // The first stop also holds for everything above it: the top 35%, 84 of 240 pixels, stays
    // unshaded. From there the black grows to 150 of 255, about 59%, at the bottom, where the
    // banner's white text stands.
    shade.setColorAt(0.35, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 150));
    painter.fillRect(box, shade);
    painter.setPen(QPen(whatsNewWhite(0.10).resolved(true), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), whatsNewCorner, whatsNewCorner);
  }
};

} // namespace

// ---- ChangeRow -------------------------------------------------------------

ChangeRow::ChangeRow(const Changelog::Item &item, double size, QWidget *parent)
    : QWidget(parent), item_(item), size_(size) {
  const ThemedColor tone = whatsNewTone(item.kind);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto *tile = new WhatsNewTile(tone, iconName(), size, this);
  // Aligned to the top, so the tile stays beside the title when the text below runs to several
  // lines.
  row->addWidget(tile, 0, Qt::AlignTop);

  auto *words = new QWidget(this);
  auto *column = whatsNewColumn(words, 2);
  auto *line = new QHBoxLayout;
  line->setSpacing(8);
  line->addWidget(new TextBlock(item.title,
                                vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                false, Qt::AlignLeft | Qt::AlignVCenter, words));
  line->addWidget(new TextBlock(Changelog::Item::label(item.kind),
                                vtoText(Tokens::Typography::caption, tone), false,
                                Qt::AlignLeft | Qt::AlignVCenter, words));
  // Takes up the spare width, which keeps the kind word right after the title.
  line->addStretch();
  column->addLayout(line);
  column->addWidget(new TextBlock(item.text,
                                  vtoText(Tokens::Typography::body, Palette::textSecondary), true,
                                  Qt::AlignLeft | Qt::AlignTop, words));
  // The stretch of 1 gives the words all the width the fixed tile leaves.
  row->addWidget(words, 1);
}

QString ChangeRow::iconName() const {
  return item_.icon.value_or(QString(Icons::sparkles));
}

// ---- ArtBanner -------------------------------------------------------------

ArtBanner::ArtBanner(QImage art, QWidget *parent) : QWidget(parent), art_(std::move(art)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int ArtBanner::heightForWidth(int width) const {
  // A width of 572 gives 572 / 3.1 = 184.5, rounded to 185.
  return int(std::lround(width / whatsNewArtRatio));
}

QSize ArtBanner::sizeHint() const {
  return {572, heightForWidth(572)};
}

void ArtBanner::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const QRectF box(rect());
  QPainterPath shape;
  shape.addRoundedRect(box, whatsNewCorner, whatsNewCorner);
  // Painted first, so it shows through where the picture is transparent.
  painter.fillPath(shape, whatsNewNavy.resolved(true));
  painter.save();
  painter.setClipPath(shape);
  // Stretched to the width at the picture's own proportions, cut equally top and bottom.
  const double height = box.width() * whatsNewArtCut;
  // At a width of 620 the box is 200 high and the picture 240: the top lands at (200 - 240) / 2 =
  // -20, and the clip removes 20 at either end.
  painter.drawImage(QRectF(0, (box.height() - height) / 2, box.width(), height), art_);
  // Drops the rounded clip, which would otherwise trim the border's outer edge.
  painter.restore();
  painter.setPen(QPen(whatsNewWhite(0.10).resolved(true), 1));
  painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), whatsNewCorner, whatsNewCorner);
}

// ---- ReleaseLead -----------------------------------------------------------

ReleaseLead::ReleaseLead(const Changelog::Release &release, bool upcoming, bool onBanner,
                         QWidget *parent)
    : QWidget(parent) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  row->addWidget(new TextBlock(whatsNewLabel(release, upcoming), whatsNewLabelStyle(onBanner),
                               false, Qt::AlignLeft | Qt::AlignVCenter, this));
  // An upcoming release gets the pill in place of a date. On a banner the date is left out here
  // because Banner sets it under the title.
  if (upcoming) {
    row->addWidget(new WhatsNewPill(this), 0, Qt::AlignVCenter);
  } else if (const auto date = release.dateLabel(); date && !onBanner) {
    row->addWidget(new TextBlock(*date, vtoText(Tokens::Typography::small, Palette::textMuted),
                                 false, Qt::AlignLeft | Qt::AlignVCenter, this));
  }
  row->addStretch();
}

// ---- Banner ----------------------------------------------------------------

Banner::Banner(const Changelog::Release &release, bool upcoming, QWidget *parent)
    : QWidget(parent) {
  setFixedHeight(whatsNewBannerHeight);
  // The order of creation is the stacking order: each later sibling lies above the earlier ones,
  // so the glow tints the backdrop while the mark and the text stay clear of it.
  backdrop_ = new AuthBackdrop(true, false, false, this);
  glow_ = new WhatsNewGlow(this);
  mark_ = new BrandMark(BrandMark::Mode::once, whatsNewMarkSize, true, this);
  mark_->setFixedSize(whatsNewMarkSize, whatsNewMarkSize);

  // The banner itself has no layout; resizeEvent places this block, and only the inside of the
  // block is laid out by its column.
  text_ = new QWidget(this);
  auto *column = whatsNewColumn(text_, 6);
  column->addWidget(new ReleaseLead(release, upcoming, true, text_));
  column->addWidget(new WhatsNewBannerTitle(release.title, text_));
  if (const auto date = release.dateLabel()) {
    column->addWidget(new TextBlock(*date, vtoText(Tokens::Typography::small, whatsNewWhite(0.65)),
                                    false, Qt::AlignLeft | Qt::AlignTop, text_));
  }
}

void Banner::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const QRect box = rect();
  backdrop_->setGeometry(box);
  glow_->setGeometry(box);
  // At a width of 572 the mark's left edge is 572 - 24 - 64 = 484.
  mark_->move(box.width() - whatsNewBannerInset - whatsNewMarkSize, whatsNewBannerInset);
  const int width = box.width() - 2 * whatsNewBannerInset;
  // The title may take one line or two, so the height is asked for at the true width, 524 for a
  // banner of 572; the size hint would answer for another width.
  const int height = text_->layout()->hasHeightForWidth() ? text_->layout()->heightForWidth(width)
                                                          : text_->sizeHint().height();
  // Anchored at the bottom: a block 100 high starts at 240 - 24 - 100 = 116, and a longer title
  // grows upward.
  text_->setGeometry(whatsNewBannerInset, box.height() - whatsNewBannerInset - height, width,
                     height);
  // The children end at the rounded corners too.
  QPainterPath shape;
  shape.addRoundedRect(QRectF(box), whatsNewCorner, whatsNewCorner);
  // A widget's mask also clips its children, which a rounded shape painted by the banner alone
  // would not do. It depends on the size, so it is built again at each resize.
  setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

// ---- Feature ---------------------------------------------------------------

Feature::Feature(const Changelog::Release &release, bool upcoming, QWidget *parent)
    : QWidget(parent), release_(release), upcoming_(upcoming) {
  auto *column = whatsNewColumn(this, 16);
  // The two branches show different texts: with art, the label line and the summary if there is
  // one; without it, the banner's label, title and date.
  if (const auto art = release.artImage()) {
    column->addWidget(new ArtBanner(*art, this));
    column->addWidget(new ReleaseLead(release, upcoming, false, this));
    if (release.summary) {
      TypeSpec summary{17, 17 * 1.21 + 4, QFont::Normal, 0, false, false};
      column->addWidget(new TextBlock(*release.summary, vtoText(summary, Palette::textPrimary),
                                      true, Qt::AlignLeft | Qt::AlignTop, this));
    }
  } else {
    column->addWidget(new Banner(release, upcoming, this));
  }
  auto *items = new QVBoxLayout;
  items->setSpacing(14);
  for (const Changelog::Item &item : release.items) {
    items->addWidget(new ChangeRow(item, 40, this));
  }
  column->addLayout(items);
}

// ---- Earlier ---------------------------------------------------------------

Earlier::Earlier(const Changelog::Release &release, bool first, QWidget *parent)
    : QWidget(parent), release_(release), first_(first) {
  auto *row = new QHBoxLayout(this);
  // The gap above leaves room for the dividing line that paintEvent draws at the top; the first
  // release has neither.
  row->setContentsMargins(0, first ? 0 : whatsNewEarlierGap, 0, 0);
  row->setSpacing(16);

  auto *left = new QWidget(this);
  // A fixed width, so the titles of successive releases start at the same place whatever the
  // length of version or date.
  left->setFixedWidth(whatsNewEarlierColumn);
  auto *leftColumn = whatsNewColumn(left, 2);
  leftColumn->addWidget(new TextBlock(release.version,
                                      vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                      false, Qt::AlignLeft | Qt::AlignTop, left));
  if (const auto date = release.dateLabel()) {
    leftColumn->addWidget(new TextBlock(*date,
                                        vtoText(Tokens::Typography::small, Palette::textMuted),
                                        false, Qt::AlignLeft | Qt::AlignTop, left));
  }
  leftColumn->addStretch();
  row->addWidget(left, 0, Qt::AlignTop);

  auto *right = new QWidget(this);
  auto *rightColumn = whatsNewColumn(right, 12);
  // A release of one change named like the release says it once.
  const bool titleRepeats =
      release.items.size() == 1 && release.items.first().title == release.title;
  // The comparison is exact, so a difference in case alone keeps the heading. A release with no
  // items or with several keeps it too.
  if (!titleRepeats) {
    rightColumn->addWidget(new TextBlock(release.title,
                                         vtoText(Tokens::Typography::heading, Palette::textPrimary),
                                         true, Qt::AlignLeft | Qt::AlignTop, right));
  }
  for (const Changelog::Item &item : release.items) {
    // Smaller tiles than the 40 of the featured release.
    rightColumn->addWidget(new ChangeRow(item, 32, right));
  }
  row->addWidget(right, 1);
}

void Earlier::paintEvent(QPaintEvent *) {
  if (first_) {
    return;
  }
  QPainter painter(this);
  // One pixel across the full width at the very top, above the margin set in the constructor, in
  // the border colour of the current scheme.
  painter.fillRect(QRectF(0, 0, width(), 1), Palette::borderDefault.resolved(schemeFor(this)));
}

} // namespace vto
