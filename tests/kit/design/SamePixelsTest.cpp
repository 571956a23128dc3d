#include "design/controls/ControlPaint.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/TextLine.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

using namespace vto;

namespace samepixelstest {

// The cheaper drawings must give exactly the pixels of the plain ones they replace: a mismatch
// of one step in one pixel is a fault.

QImage canvas(QSize size, const QColor &backdrop) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(backdrop);
  return image;
}

TEST(SamePixels, ALineKeepingItsShapingDrawsAsDrawText) {
  QFont plainFont = QGuiApplication::font();
  plainFont.setPixelSize(13);
  QFont tracked = plainFont;
  tracked.setPixelSize(11);
  tracked.setWeight(QFont::DemiBold);
  tracked.setLetterSpacing(QFont::AbsoluteSpacing, 1.32);
  tracked.setCapitalization(QFont::AllUppercase);
  struct Case {
    QString text;
    QFont font;
    QRectF rect;
    int flags;
  };
  const int left = Qt::AlignLeft | Qt::AlignVCenter;
  const Case cases[] = {
      {QStringLiteral("Spring domains 12"), plainFont, {0, 0, 200, 20}, left},
      {QStringLiteral("4 domains \u00b7 12 inboxes"), plainFont, {3, 2, 150, 17}, left},
      {QStringLiteral("New inboxes"), tracked, {22, 0.5, 61.25, 15.5}, left},
      {QStringLiteral("A name far too long for its little box"), plainFont, {0, 0, 90, 18}, left},
      {QStringLiteral("Not run yet"), plainFont, {8, 1, 40, 30}, Qt::AlignHCenter | Qt::AlignTop},
      {QStringLiteral("Bottom"), plainFont, {0, 0, 120, 30}, Qt::AlignLeft | Qt::AlignBottom},
      {QStringLiteral("Cut short"), plainFont, {0, 0, 200, 8}, left},
      {QStringLiteral("Right"), plainFont, {0, 0, 200, 20}, Qt::AlignRight | Qt::AlignVCenter},
      {QStringLiteral("Two\nlines"), plainFont, {0, 0, 200, 20}, left},
      {QString(), plainFont, {0, 0, 200, 20}, left},
  };
  for (const Case &c : cases) {
    QImage expected = canvas(QSize(240, 40), Qt::white);
    QImage drawn = expected;
    {
      QPainter painter(&expected);
      painter.setFont(c.font);
      painter.setPen(QColor(0x14, 0x1E, 0x28));
      painter.drawText(c.rect, c.flags | Qt::TextSingleLine,
                       QFontMetricsF(c.font).elidedText(c.text, Qt::ElideRight, c.rect.width()));
    }
    TextLine line;
    // Drawn twice: the second time from the kept shaping.
    for (int turn = 0; turn < 2; ++turn) {
      drawn.fill(Qt::white);
      QPainter painter(&drawn);
      painter.setFont(c.font);
      painter.setPen(QColor(0x14, 0x1E, 0x28));
      line.draw(painter, c.rect, c.text, c.font, c.flags);
      painter.end();
      EXPECT_EQ(drawn, expected) << c.text.toStdString() << " turn " << turn;
    }
  }
}

TEST(SamePixels, AShadowBeneathAnOpaqueCardLeavesOutOnlyWhatTheCardHides) {
  const QRectF card(20, 20, 160, 90);
  const ShadowSpec shadows[] = {Tokens::Shadow::sm, Tokens::Shadow::md, Tokens::Shadow::lg};
  for (const ShadowSpec &shadow : shadows) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      const auto drawn = [&](const QRectF &covered) {
        QImage image = canvas(QSize(200, 140), QColor(0xF6F8FA));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        vtoShadow(painter, card, 16, shadow, scheme, covered);
        ControlPaint::fill(painter, card, 16, QColor(0xFFFFFF));
        ControlPaint::strokeInside(painter, card, 16, QColor(0xF0F4F8));
        return image;
      };
      EXPECT_EQ(drawn(card.adjusted(16, 0, -16, 0)), drawn(QRectF())) << shadow.radius;
    }
  }
}

} // namespace samepixelstest
