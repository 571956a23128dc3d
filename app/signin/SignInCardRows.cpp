/*
 * Paints and arranges the rows of the sign-in card that are made of text or of widgets handed in.
 * The two text rows paint their own string and ask for a repaint when it changes; the groups take
 * the widgets given to them as children and place them by hand in resizeEvent(), without a layout.
 * Heights are fixed in the constructors from font metrics and size hints, except in the code
 * intro, whose height depends on its width.
 */
#include "signin/SignInCardRows.h"

#include "signin/SignInCard.h"
#include "signin/SignInLook.h"
#include "signin/controls/AuthLink.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

using namespace SignInLook;

namespace {

constexpr double headingSize = 20;

constexpr double pillSide = 16;
constexpr double pillEnds = 8;
constexpr double pillGap = 12;
constexpr double introGap = 4;

} // namespace

// ---- heading -------------------------------------------------------------------

SignInHeading::SignInHeading(QWidget *parent) : QWidget(parent) {
  fade_.setOwner(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(std::ceil(QFontMetricsF(font()).height())));
}

QFont SignInHeading::font() {
  // This static method hides QWidget::font(), so the calls in this class measure and paint with
  // the same font.
  return VtoType::inter(headingSize, QFont::DemiBold);
}

void SignInHeading::setText(const QString &text, bool animate) {
  if (text_ == text) {
    return;
  }
  // The old text is kept for the cross-fade. If a fade is still running, the text it was bringing
  // in becomes the old one.
  previous_ = text_;
  text_ = text;
  setAccessibleName(text_);
  // The first text has nothing to fade from and shows at once.
  if (animate && !previous_.isEmpty()) {
    fade_.start(SignInCard::change);
  } else {
    fade_.finish();
  }
  update();
}

void SignInHeading::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font());
  painter.setPen(white.color());
  // A fade that was never started counts as complete. At 0.3 the old text is painted at 0.7 and
  // the new one at 0.3.
  const double shown = fade_.isStarted() ? fade_.value() : 1;
  if (shown < 1) {
    painter.setOpacity(1 - shown);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, previous_);
  }
  painter.setOpacity(shown);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

// ---- address -------------------------------------------------------------------

SignInAddress::SignInAddress(const QFont &font, Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent), font_(font), alignment_(alignment) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(std::ceil(QFontMetricsF(font_).height())));
}

void SignInAddress::setText(const QString &text) {
  if (text_ != text) {
    text_ = text;
    setAccessibleName(text_);
    update();
  }
}

QSize SignInAddress::sizeHint() const {
  // The width is that of the whole text, not the shortened one, so a row that takes its own width
  // grows to fit the address before anything is cut.
  return QSize(int(std::ceil(QFontMetricsF(font_).horizontalAdvance(text_))), height());
}

void SignInAddress::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font_);
  painter.setPen(white.color());
  const QString shown = QFontMetricsF(font_).elidedText(text_, Qt::ElideMiddle, width());
  painter.drawText(rect(), int(alignment_ | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

// ---- e-mail pill ---------------------------------------------------------------

SignInEmailPill::SignInEmailPill(QWidget *address, QWidget *change, QWidget *parent)
    : QWidget(parent), address_(address), change_(change) {
  address_->setParent(this);
  change_->setParent(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Measured once, here: with 19 for the address and 17 for the link the pill is 19 + 2 * 8 = 35
  // high.
  const int content = std::max(address_->sizeHint().height(), change_->sizeHint().height());
  setFixedHeight(int(content + 2 * pillEnds));
}

void SignInEmailPill::resizeEvent(QResizeEvent *) {
  // The link takes its full width first and the address gets the rest. In a pill 332 wide with a
  // link of 50, the link starts at 266 and the address runs from 16 to 254, 12 short of it. A pill
  // too narrow for both leaves the address a width of 0.
  const QSize link = change_->sizeHint();
  const int right = width() - int(pillSide);
  change_->setGeometry(right - link.width(), (height() - link.height()) / 2, link.width(),
                       link.height());
  const int left = int(pillSide);
  const int addressHeight = address_->height();
  address_->setGeometry(left, (height() - addressHeight) / 2,
                        std::max(0, right - link.width() - int(pillGap) - left), addressHeight);
}

void SignInEmailPill::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::strokeInside(painter, rect(), Tokens::Radius::rpill,
                             white.withOpacity(strokeRest).color());
}

// ---- code intro ----------------------------------------------------------------

SignInCodeIntro::SignInCodeIntro(QWidget *address, QWidget *parent)
    : QWidget(parent),
      lead_(new TextBlock(QStringLiteral("We emailed a 6-digit code to"),
                          vtoText(Tokens::Typography::body, fixed(white.withOpacity(textSoft))),
                          true, Qt::AlignHCenter, this)),
      address_(address) {
  address_->setParent(this);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int SignInCodeIntro::heightForWidth(int width) const {
  // The lead's height is asked for the given width. resizeEvent() stacks the parts by the same
  // sum, so the two must change together.
  return lead_->heightForWidth(width) + int(introGap) + address_->height();
}

QSize SignInCodeIntro::sizeHint() const {
  return QSize(int(SignInCard::cardWidth), heightForWidth(int(SignInCard::cardWidth)));
}

void SignInCodeIntro::resizeEvent(QResizeEvent *) {
  const int lead = lead_->heightForWidth(width());
  lead_->setGeometry(0, 0, width(), lead);
  address_->setGeometry(0, lead + int(introGap), width(), address_->height());
}

// ---- code footer ---------------------------------------------------------------

SignInCodeFooter::SignInCodeFooter(AuthLink *different, AuthLink *resend, QWidget *parent)
    : QWidget(parent), different_(different), resend_(resend) {
  different_->setParent(this);
  resend_->setParent(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Room for either the left link or the countdown, so the row keeps its height when the countdown
  // gives way to the resend link.
  setFixedHeight(
      std::max(different_->sizeHint().height(), int(std::ceil(countdownStyle().height()))));
}

void SignInCodeFooter::setResendIn(int seconds) {
  // 59 gives "Resend in 59s" and hides the link; 0 or less gives an empty text and shows it, so
  // the two do not overlap.
  const QString text = seconds > 0 ? QStringLiteral("Resend in %1s").arg(seconds) : QString();
  resend_->setVisible(text.isEmpty());
  if (countdown_ != text) {
    countdown_ = text;
    update();
  }
}

VtoTextStyle SignInCodeFooter::countdownStyle() {
  return vtoText(Tokens::Typography::small, fixed(white.withOpacity(textFaint)));
}

void SignInCodeFooter::resizeEvent(QResizeEvent *) {
  const QSize lead = different_->sizeHint();
  different_->setGeometry(0, (height() - lead.height()) / 2, lead.width(), lead.height());
  // The resend link is placed even while hidden, so it is in position when it shows.
  const QSize trail = resend_->sizeHint();
  resend_->setGeometry(width() - trail.width(), (height() - trail.height()) / 2, trail.width(),
                       trail.height());
}

void SignInCodeFooter::paintEvent(QPaintEvent *) {
  if (countdown_.isEmpty()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(white.withOpacity(textFaint).color());
  // Digits of equal width: the countdown does not jitter.
  const QFont font = countdownStyle().font();
  const double width = TabularText::width(font, countdown_);
  const QFontMetricsF metrics(font);
  // Centres the line by its metrics: in a row 20 high, a font of height 16 and ascent 12 has its
  // baseline at 2 + 12 = 14.
  const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
  TabularText::draw(painter, QPointF(this->width() - width, baseline), font, countdown_);
}

} // namespace vto
