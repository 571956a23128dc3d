/*
 * Paints one sheet of the design foundation for each colour scheme and saves it as a PNG beside
 * the test program. `gallery` walks the two tables below and the list of icon keys, and places
 * everything at fixed coordinates, with running offsets for rows and columns. Each colour is
 * resolved against the scheme passed in, so the same drawing code serves light and dark. The test
 * then checks that each file could be written and that the picture is not blank.
 */
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/VtoType.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

using namespace vto;

namespace foundationgallerytest {

// One row of the sheet: the name is printed as the sample text itself, in the style it names.
struct Style {
  const char *name;
  TypeSpec type;
};

const Style styles[] = {
    {"Display", Tokens::Typography::display},        {"Title", Tokens::Typography::title},
    {"Heading", Tokens::Typography::heading},        {"Body", Tokens::Typography::body},
    {"Body strong", Tokens::Typography::bodyStrong}, {"Small", Tokens::Typography::small},
    {"Caption", Tokens::Typography::caption},        {"Label", Tokens::Typography::label},
    {"Overline", Tokens::Typography::overline},      {"Mono 0123456789", Tokens::Typography::mono},
};

const std::pair<const char *, BadgeTone> tones[] = {
    {"Neutral", BadgeTone::neutral}, {"Info", BadgeTone::info},     {"Success", BadgeTone::success},
    {"Warning", BadgeTone::warning}, {"Danger", BadgeTone::danger}, {"Brand", BadgeTone::brand},
};

// The type styles, every icon, the badge tones and the shadows in one scheme, for a person
// to look at.
QImage gallery(ColorScheme scheme) {
  // The sheet is laid out in points and stored at two pixels per point, so 960 by 740 becomes 1920
  // by 1480. The ratio has to be set on the image before the painter opens on it, or the painter
  // would work in raw pixels and fill just a quarter of the sheet.
  const double dpr = 2;
  const QSize size(960, 740);
  QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Palette::surfacePage.resolved(scheme));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  double y = 24;
  for (const Style &style : styles) {
    const VtoTextStyle text = vtoText(style.type, Palette::textPrimary);
    const QString words =
        QString::fromUtf8(style.name) + QStringLiteral(" · Campaigns, 1,204 leads");
    text.draw(painter, QRectF(24, y, 480, style.type.lineHeight), words, scheme);
    // Each row moves down by its own line height plus 8, so adding a style pushes the following
    // rows and the muted paragraph down, while the icons stay at their fixed position.
    y += style.type.lineHeight + 8;
  }
  vtoText(Tokens::Typography::small, Palette::textMuted)
      .draw(painter, QRectF(24, y, 300, 60),
            QStringLiteral("Muted small text wraps across lines and keeps its line height."),
            scheme, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);

  // Every icon at 20 points, 1.5 stroke, in rows of 20.
  double iy = 380;
  int column = 0;
  for (const QLatin1StringView key : Icons::all) {
    const QRectF cell(24 + column * 34, iy, 28, 28);
    Icon(key, Tokens::Size::iconMd, 1.5)
        .paint(painter, cell, Palette::textSecondary.resolved(scheme));
    // Columns are 34 apart, so the twentieth cell starts at 24 + 19 * 34 = 670 and ends at 698,
    // clear of the cards at 760.
    if (++column == 20) {
      column = 0;
      iy += 34;
    }
  }
  // One icon at several sizes with the same stroke.
  double ix = 24;
  // Every size gets the same 48-point box, so the steps of 56 leave 8 between boxes, and the
  // stroke of 2 can be compared across sizes.
  for (const double iconSize : {12.0, 16.0, 20.0, 24.0, 48.0}) {
    Icon(Icons::settings, iconSize, 2)
        .paint(painter, QRectF(ix, 610, 48, 48), Palette::brand.resolved(scheme));
    ix += 56;
  }

  // Badges and dots in each tone.
  double bx = 24;
  for (const auto &[name, tone] : tones) {
    const BadgeColors colors = Palette::badge(tone);
    const VtoTextStyle caption = vtoText(Tokens::Typography::caption, colors.foreground);
    // The extra 28 is 17 before the text, for the dot, and 11 after it. A name 40 wide gives a
    // pill of 68, and the next one starts 78 further on. The dot spans 7 to 13 from the left edge,
    // 4 short of the text.
    const double width = caption.measure(QString::fromUtf8(name)).width() + 28;
    const QRectF pill(bx, 680, width, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.background.resolved(scheme));
    painter.drawRoundedRect(pill, 11, 11);
    painter.setBrush(Palette::dot(tone).resolved(scheme));
    painter.drawEllipse(QPointF(pill.left() + 10, pill.center().y()), 3, 3);
    caption.draw(painter, pill.adjusted(17, 0, 0, 0), QString::fromUtf8(name), scheme,
                 Qt::AlignLeft | Qt::AlignVCenter);
    bx += width + 10;
  }

  // Cards with shadows, on the right.
  double sy = 24;
  for (const ShadowSpec &shadow :
       {Tokens::Shadow::sm, Tokens::Shadow::md, Tokens::Shadow::lg, Tokens::Shadow::menu}) {
    const QRectF card(760, sy, 170, 70);
    // The shadow goes down first so that the card's fill covers the part of it that lies
    // underneath.
    vtoShadow(painter, card, Tokens::Radius::rxl, shadow, scheme);
    painter.setPen(QPen(Palette::borderDefault.resolved(scheme), 1));
    painter.setBrush(Palette::surfaceCard.resolved(scheme));
    painter.drawRoundedRect(card, Tokens::Radius::rxl, Tokens::Radius::rxl);
    hairline(painter, card.adjusted(12, 0, -12, -34), Palette::borderStrong.resolved(scheme),
             Edge::bottom);
    sy += 110;
  }
  return image;
}

TEST(FoundationGallery, RendersBothSchemesToPngFiles) {
  const QDir folder(QCoreApplication::applicationDirPath());
  for (const auto &[scheme, name] :
       {std::pair{ColorScheme::light, "light"}, std::pair{ColorScheme::dark, "dark"}}) {
    const QImage image = gallery(scheme);
    const QString file =
        folder.filePath(QStringLiteral("design-foundation-%1.png").arg(QLatin1StringView(name)));
    ASSERT_TRUE(image.save(file)) << file.toStdString();
    // The first line of text is drawn: its row is not the page colour throughout.
    bool inked = false;
    for (int x = 0; x < image.width() && !inked; ++x) {
      inked = image.pixelColor(x, int(40 * image.devicePixelRatio())) != image.pixelColor(0, 0);
    }
    EXPECT_TRUE(inked);
  }
}

} // namespace foundationgallerytest
