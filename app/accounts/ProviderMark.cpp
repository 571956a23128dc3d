/*
 * Paints a small provider mark and names it for assistive tools. The static paint holds the
 * drawing choices: it picks a shape by brand and centres it in whatever frame the caller gives,
 * while paintEvent feeds it the widget's own rectangle, stored brand and colour scheme. Setting a
 * different brand refreshes both the accessible name and the picture.
 */
#include "accounts/ProviderMark.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/GoogleG.h"
#include "design/controls/MicrosoftSquares.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

namespace vto {

namespace {

constexpr double googleSide = 16;
constexpr double microsoftSide = 15;
constexpr double iconSide = 16;
constexpr double iconStroke = 1.75;

QRectF centred(const QRectF &frame, double side) {
  // Works from the centre, so an odd side lands on half points: side 15 in a 16 by 16 frame at the
  // origin starts at 0.5 and ends at 15.5.
  return QRectF(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side);
}

QString nameOf(AccountWords::Brand brand) {
  switch (brand) {
  case AccountWords::Brand::google:
    return QStringLiteral("Google");
  case AccountWords::Brand::microsoft:
    return QStringLiteral("Microsoft");
  case AccountWords::Brand::smtp:
    return QStringLiteral("SMTP / IMAP");
  }
  return QString();
}

} // namespace

ProviderMark::ProviderMark(AccountWords::Brand brand, QWidget *parent)
    : QWidget(parent), brand_(brand) {
  // Clicks and hovers go to whatever lies beneath the mark.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(int(box), int(box));
  setAccessibleName(nameOf(brand));
}

void ProviderMark::setBrand(AccountWords::Brand brand) {
  if (brand_ != brand) {
    brand_ = brand;
    setAccessibleName(nameOf(brand));
    update();
  }
}

void ProviderMark::paint(QPainter &painter, const QRectF &frame, AccountWords::Brand brand,
                         ColorScheme scheme) {
  switch (brand) {
  case AccountWords::Brand::google:
    GoogleG::paint(painter, centred(frame, googleSide));
    return;
  case AccountWords::Brand::microsoft:
    MicrosoftSquares::paint(painter, centred(frame, microsoftSide));
    return;
  case AccountWords::Brand::smtp:
    // The painter belongs to the caller, so the antialiasing hint set here is undone by the
    // restore below.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::icon(painter, centred(frame, iconSide), QString(Icons::accounts),
                       Palette::textMuted.resolved(scheme), iconStroke);
    painter.restore();
    return;
  }
}

QSize ProviderMark::sizeHint() const {
  return QSize(int(box), int(box));
}

void ProviderMark::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paint(painter, QRectF(rect()), brand_, schemeFor(this));
}

} // namespace vto
