/*
 * Composes the dark header used when a release has no picture. The banner has no layout of its
 * own: its constructor stacks the backdrop, the glows, the mark and a text column, and
 * resizeEvent() places each by hand. The glows are painted in a separate widget because they must
 * lie over the backdrop, itself a child, yet under the mark and the text.
 */
#include "notify/whatsnew/Banner.h"

#include "notify/whatsnew/ReleaseLead.h"
#include "notify/whatsnew/WhatsNewLook.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/BrandMark.h"
#include "overlays/widgets/AuthBackdrop.h"
#include "overlays/widgets/ClampedText.h"

#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int whatsNewBannerHeight = 240;
constexpr int whatsNewBannerInset = 24;
constexpr int whatsNewMarkSize = 64;
constexpr QColor whatsNewRedGlow{239, 68, 68};

// The banner's title: 28-point white text on at most two lines.
class WhatsNewBannerTitle final : public QWidget {
public:
  WhatsNewBannerTitle(QString text, QWidget *parent) : QWidget(parent), text_(std::move(text)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    // Rounded up so that a fraction of a pixel does not cut the last line. The limit of two lines
    // must match the one in paintEvent().
    return int(std::ceil(ClampedText::height(text_, style(), width, 2)));
  }
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ClampedText::draw(painter, QRectF(rect()), text_, style(), 2, Qt::white);
  }

private:
  static VtoTextStyle style() {
    return vtoText(TypeSpec{28, 34, QFont::DemiBold, 0, false, false}, WhatsNewLook::white(1));
  }

  QString text_;
};

// Over the backdrop: the two glows, the shade toward the bottom and the faint inner border.
class WhatsNewGlow final : public QWidget {
public:
  explicit WhatsNewGlow(QWidget *parent) : QWidget(parent) {
    // This widget covers the whole backdrop, so mouse events have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // Taken from the longer side: a 572 by 240 banner gives 572 * 0.7, about 400 pixels.
    const double reach = std::max(box.width(), box.height()) * 0.7;
    // The colour is taken by value, so changing its alpha leaves the caller's alone. It ends as
    // the same colour at zero alpha, which fades it out without a shift in hue.
    const auto glow = [&](QPointF centre, QColor color, double strength) {
      QRadialGradient gradient(centre, reach);
      color.setAlphaF(strength);
      gradient.setColorAt(0, color);
      color.setAlphaF(0);
      gradient.setColorAt(1, color);
      painter.fillRect(box, gradient);
    };
    // The centres sit on the top edge, a tenth of the width in from each side: at x 57.2 and 514.8
    // when the banner is 572 wide.
    glow(box.topLeft() + QPointF(box.width() * 0.1, 0), Palette::action.resolved(true), 0.45);
    glow(box.topRight() - QPointF(box.width() * 0.1, 0), whatsNewRedGlow, 0.30);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    // The top 35 percent, 84 of 240 pixels, stays unshaded; from there the black deepens to the
    // bottom edge, behind the text.
    shade.setColorAt(0.35, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 150));
    painter.fillRect(box, shade);
    painter.setPen(QPen(WhatsNewLook::white(0.10).resolved(true), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), WhatsNewLook::corner,
                            WhatsNewLook::corner);
  }
};

} // namespace

Banner::Banner(const Changelog::Release &release, bool upcoming, QWidget *parent)
    : QWidget(parent) {
  setFixedHeight(whatsNewBannerHeight);
  // Siblings stack in the order they are created, so these lines set what covers what.
  backdrop_ = new AuthBackdrop(true, false, false, this);
  glow_ = new WhatsNewGlow(this);
  mark_ = new BrandMark(BrandMark::Mode::once, whatsNewMarkSize, true, this);
  mark_->setFixedSize(whatsNewMarkSize, whatsNewMarkSize);

  text_ = new QWidget(this);
  auto *column = WhatsNewLook::column(text_, 6);
  column->addWidget(new ReleaseLead(release, upcoming, true, text_));
  column->addWidget(new WhatsNewBannerTitle(release.title, text_));
  // ReleaseLead leaves the date out on a banner, so it gets its own line under the title here.
  if (const auto date = release.dateLabel()) {
    column->addWidget(new TextBlock(*date,
                                    vtoText(Tokens::Typography::small, WhatsNewLook::white(0.65)),
                                    false, Qt::AlignLeft | Qt::AlignTop, text_));
  }
}

void Banner::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const QRect box = rect();
  backdrop_->setGeometry(box);
  glow_->setGeometry(box);
  // In a 572 wide banner the mark's left edge is at 572 - 24 - 64 = 484.
  mark_->move(box.width() - whatsNewBannerInset - whatsNewMarkSize, whatsNewBannerInset);
  const int width = box.width() - 2 * whatsNewBannerInset;
  // The title may wrap, so the column's height depends on the width it gets: 572 - 48 = 524 in a
  // 572 wide banner.
  const int height = text_->layout()->hasHeightForWidth() ? text_->layout()->heightForWidth(width)
                                                          : text_->sizeHint().height();
  // Anchored to the bottom inset, so a longer title grows upward. A column 100 high starts at 240
  // - 24 - 100 = 116.
  text_->setGeometry(whatsNewBannerInset, box.height() - whatsNewBannerInset - height, width,
                     height);
  // The children end at the rounded corners too.
  QPainterPath shape;
  shape.addRoundedRect(QRectF(box), WhatsNewLook::corner, WhatsNewLook::corner);
  // A mask also cuts child widgets, which clipping in a painter of this widget would not. It does
  // not follow the size by itself, so it is set on each resize.
  setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

} // namespace vto
