/*
 * Builds the line that labels a release, followed by a pill if it is upcoming or by its date if it
 * is not. The same line serves under a picture and on the dark banner; onBanner changes the
 * label's colour and leaves out the date, which the banner places itself.
 */
#include "notify/whatsnew/ReleaseLead.h"

#include "notify/whatsnew/WhatsNewLook.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr ThemedColor whatsNewPillGround{hex(0xFCD34D), hex(0xFCD34D)};
constexpr ThemedColor whatsNewPillText{hex(0x000000, 0.80), hex(0x000000, 0.80)};

VtoTextStyle whatsNewLabelStyle(bool onBanner) {
  // A copy, so the wider tracking does not touch the shared token.
  TypeSpec type = Tokens::Typography::overline;
  type.tracking = 0.8;
  return vtoText(type, onBanner ? WhatsNewLook::white(0.75) : Palette::action);
}

// An upcoming release shows no number; otherwise "1.2" becomes "VERSION 1.2".
QString whatsNewLabel(const Changelog::Release &release, bool upcoming) {
  return upcoming ? QStringLiteral("NEXT UPDATE") : QStringLiteral("VERSION ") + release.version;
}

// "Only in Vantoro Test" on a warm yellow capsule.
class WhatsNewPill final : public QWidget {
public:
  explicit WhatsNewPill(QWidget *parent) : QWidget(parent) {
    const QSizeF text = style().measure(word());
    // Adds 8 pixels at each side and 2 above and below. A text measuring 117.3 by 14.2 gives a
    // pill of 134 by 19.
    setFixedSize(int(std::ceil(text.width())) + 16, int(std::ceil(text.height())) + 4);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Ground and text have the same colours in both schemes, so the pill can be painted as light
    // everywhere.
    painter.setBrush(whatsNewPillGround.resolved(false));
    // A radius of half the height makes the ends full half circles.
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    style().draw(painter, QRectF(rect()), word(), ColorScheme::light, Qt::AlignCenter);
  }

private:
  // Measuring and painting both use this word and style, which keeps the fixed size right for the
  // text.
  static QString word() { return QStringLiteral("Only in Vantoro Test"); }
  static VtoTextStyle style() { return vtoText(Tokens::Typography::caption, whatsNewPillText); }
};

} // namespace

ReleaseLead::ReleaseLead(const Changelog::Release &release, bool upcoming, bool onBanner,
                         QWidget *parent)
    : QWidget(parent) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  row->addWidget(new TextBlock(whatsNewLabel(release, upcoming), whatsNewLabelStyle(onBanner),
                               false, Qt::AlignLeft | Qt::AlignVCenter, this));
  if (upcoming) {
    // The pill takes the date's place, even if the upcoming release has one.
    row->addWidget(new WhatsNewPill(this), 0, Qt::AlignVCenter);
  } else if (const auto date = release.dateLabel(); date && !onBanner) {
    row->addWidget(new TextBlock(*date, vtoText(Tokens::Typography::small, Palette::textMuted),
                                 false, Qt::AlignLeft | Qt::AlignVCenter, this));
  }
  row->addStretch();
}

} // namespace vto
