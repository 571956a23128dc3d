/*
 * Turns a lead's values into the drawn pieces and texts of its table cells. Each builder measures
 * its text first and returns or adds a piece made of a key, a size and a painting function that
 * runs later, so the painters hold copies of what they draw and pick their colours only when the
 * scheme is known. Link addresses and labels are worked out from the lead alone, which lets a
 * click find the same link again from just a column name. Measured widths, pill sizes and day
 * texts are kept in process-wide hashes that share one entry limit.
 */
#include "leads/results/LeadCells.h"

#include "leads/LeadLinks.h"
#include "leads/results/SourceChip.h"

#include "api/Format.h"
#include "design/controls/VtoPill.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "models/leads/Lead.h"
#include "models/leads/LeadWords.h"
#include "overlays/images/Graphemes.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace vto::LeadCells {

namespace {

constexpr double leadCellsMarkIcon = 14;
constexpr double leadCellsLinkIcon = 13;
constexpr double leadCellsIconStroke = 2;
constexpr double leadCellsMarkGap = 4;
constexpr double leadCellsChipGap = 6;
constexpr double leadCellsUnlockPadX = 8;
constexpr double leadCellsUnlockHeight = 32;
// The most room a cut text asks for. linkCell and middleCut request this or their full width,
// whichever is smaller, and then cut the text to the rectangle they are given to paint in.
constexpr double leadCellsMinCut = 40;
const QString leadCellsInstagramPrefix = QStringLiteral("https://www.instagram.com/");
const QString leadCellsLinkedInDomain = QStringLiteral("linkedin.com/");

// Built on the first call rather than at load time, because Qt's fonts need the application object
// to exist.
const QFont &leadCellsUnlockFont() {
  static const QFont font = [] {
    QFont f = VtoType::small();
    f.setWeight(QFont::Medium);
    return f;
  }();
  return font;
}

// Text advances in one font, kept while the rows on screen are built again and again (every
// page appended builds them); emptied whole once it holds more than `dayTextCacheAtMost`.
class LeadCellsAdvances {
public:
  // The parameter has been moved from by the time metrics_ is made, so metrics_ reads the member.
  // That works only while font_ is declared above metrics_, since members are initialised in that
  // order.
  explicit LeadCellsAdvances(QFont font) : font_(std::move(font)), metrics_(font_) {}

  double of(const QString &text) {
    if (const auto hit = widths_.constFind(text); hit != widths_.cend()) {
      return *hit;
    }
    // The check runs before the insert, so the hash can reach 20001 entries; the next new text
    // then empties it and becomes its only entry.
    if (widths_.size() > dayTextCacheAtMost) {
      widths_.clear();
    }
    const double width = metrics_.horizontalAdvance(text);
    widths_.insert(text, width);
    return width;
  }

private:
  QFont font_;
  QFontMetricsF metrics_;
  QHash<QString, double> widths_;
};

double leadCellsSmallAdvance(const QString &text) {
  static LeadCellsAdvances advances(VtoType::small());
  return advances.of(text);
}

// An icon and a text side by side, as one piece.
CellCustom leadCellsIconText(const QString &key, const QString &icon, double iconSize,
                             const QString &text, const QFont &font, double gap, double padX,
                             double height, ThemedColor iconColor, ThemedColor textColor) {
  const QFontMetricsF metrics(font);
  // Rounding the text width up keeps a fraction of a pixel from eliding the last letter. For the
  // unlock chip, a text 40.3 wide gives 2 * 8 + 14 + 6 + 41 = 77.
  const double width = 2 * padX + iconSize + gap + std::ceil(metrics.horizontalAdvance(text));
  // A height of 0, as lockedMark passes, falls back to the font's own height. The painter copies
  // every value it uses, the font included, because it runs after this call has returned.
  return CellCustom{
      key, QSizeF(width, std::max(height, std::ceil(metrics.height()))),
      [=](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF iconRect(rect.left() + padX, rect.center().y() - iconSize / 2, iconSize,
                              iconSize);
        Icon(icon, iconSize, leadCellsIconStroke)
            .paint(painter, iconRect, iconColor.resolved(scheme));
        painter.setFont(font);
        painter.setPen(textColor.resolved(scheme));
        // Undoes the sum made for the width: in a rectangle 77 wide the icon ends at 22, which
        // leaves 77 - 8 - 22 - 6 = 41 for the text, exactly what was measured.
        const QRectF textRect(iconRect.right() + gap, rect.top(),
                              rect.right() - padX - iconRect.right() - gap, rect.height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, textRect.width()));
        painter.restore();
      }};
}

} // namespace

void dash(CellBuilder &cell) {
  cell.text(QStringLiteral("-"), Tokens::Typography::small, Palette::textHint);
}

// Both marks are the same piece on every row: made once.
void lockedMark(CellBuilder &cell) {
  static const CellCustom mark = leadCellsIconText(
      QStringLiteral("locked"), QString(Icons::lock), leadCellsMarkIcon, QStringLiteral("Locked"),
      VtoType::small(), leadCellsMarkGap, 0, 0, Palette::textMuted, Palette::textMuted);
  cell.add(mark);
}

void unlockChip(CellBuilder &cell) {
  static const CellCustom chip = leadCellsIconText(
      QStringLiteral("unlock"), QString(Icons::lockOpen), leadCellsMarkIcon,
      QStringLiteral("Unlock"), leadCellsUnlockFont(), leadCellsChipGap, leadCellsUnlockPadX,
      leadCellsUnlockHeight, Palette::textPrimary, Palette::textPrimary);
  cell.add(chip);
  // LeadsTable::pieceClicked compares the clicked piece's id with this word to tell an unlock from
  // a link or a tick.
  cell.target(QString::fromLatin1(unlockTarget));
  cell.name(QStringLiteral("Unlock the email and phone"));
}

void linkCell(CellBuilder &cell, const QString &url, const QString &label, const QString &icon,
              bool hovered) {
  const QFontMetricsF metrics(VtoType::small());
  // The width that shows the whole label. It is also handed to the painter, which must not spread
  // the text beyond it when the cell is wider.
  const double natural =
      leadCellsLinkIcon + leadCellsChipGap + std::ceil(leadCellsSmallAdvance(label));
  // The key names all that changes the picture: icon, label and hover. The address is left out
  // because it is not drawn. The size asks for at most 13 + 6 + 40 = 59, so a label 25 wide asks
  // for 44 and one 120 wide asks for 59.
  cell.add(CellCustom{
      QStringLiteral("link\n") + icon + QLatin1Char('\n') + label +
          (hovered ? QStringLiteral("\nhovered") : QString()),
      QSizeF(std::min(natural, leadCellsLinkIcon + leadCellsChipGap + leadCellsMinCut),
             std::ceil(metrics.height())),
      [icon, label, natural, hovered](QPainter &painter, const QRectF &rect, ColorScheme scheme,
                                      bool) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF iconRect(rect.left(), rect.center().y() - leadCellsLinkIcon / 2,
                              leadCellsLinkIcon, leadCellsLinkIcon);
        Icon(icon, leadCellsLinkIcon, leadCellsIconStroke)
            .paint(painter, iconRect, Palette::textHint.resolved(scheme));
        const QColor color =
            (hovered ? Palette::textPrimary : Palette::textSecondary).resolved(scheme);
        const QFontMetricsF metrics(VtoType::small());
        painter.setFont(VtoType::small());
        painter.setPen(color);
        // With a label 120 wide, natural is 139: a cell 100 wide leaves 81 for the text, which is
        // then cut, and a cell 200 wide still gives it just 120.
        const QRectF textRect(
            iconRect.right() + leadCellsChipGap, rect.top(),
            std::min(rect.width(), natural) - leadCellsLinkIcon - leadCellsChipGap, rect.height());
        const QString shown = metrics.elidedText(label, Qt::ElideMiddle, textRect.width());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        if (hovered) {
          // The underline on a whole pixel row below the baseline, the width of the text drawn.
          const double baseline =
              textRect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
          // Centred text has its baseline half of ascent minus descent below the middle: a centre
          // of 16, ascent 12 and descent 4 give 20, and an underline position of 1.4 then rounds
          // to row 21.
          const double y = std::round(baseline + metrics.underlinePos());
          painter.fillRect(QRectF(textRect.left(), y, metrics.horizontalAdvance(shown),
                                  std::max(1.0, std::round(metrics.lineWidth()))),
                           color);
        }
        painter.restore();
      },
      true});
  cell.target(QString::fromLatin1(linkTarget));
  cell.tooltip(url);
}

CellCustom sourceChip(const QString &source) {
  return CellCustom{QStringLiteral("source\n") + source, SourceChip::size(source),
                    [source](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      SourceChip::paint(painter, rect, source, scheme);
                    }};
}

CellCustom providerPill(const QString &label) {
  // Few labels, on every row: their sizes are kept.
  static QHash<QString, QSizeF> sizes;
  auto size = sizes.constFind(label);
  if (size == sizes.cend()) {
    // Clearing leaves `size` pointing at nothing, so the insert below has to follow at once and
    // set it again.
    if (sizes.size() > dayTextCacheAtMost) {
      sizes.clear();
    }
    size = sizes.insert(label, VtoPill::size(label));
  }
  return CellCustom{QStringLiteral("esp\n") + label, *size,
                    [label](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      VtoPill::paint(painter, rect, label, BadgeTone::neutral, scheme);
                    }};
}

void cappedText(CellBuilder &cell, const std::optional<QString> &text) {
  if (!text || text->isEmpty()) {
    dash(cell);
    return;
  }
  cell.text(capped(*text), Tokens::Typography::small, Palette::textSecondary);
}

// The key prefix keeps pieces with the same text but different uses apart. A text 25.3 wide asks
// for 26 and one 120 wide asks for 40; the painter cuts to whatever width it receives.
CellCustom middleCut(const QString &key, const QString &text) {
  const QFontMetricsF metrics(VtoType::small());
  return CellCustom{key + QLatin1Char('\n') + text,
                    QSizeF(std::min(leadCellsMinCut, std::ceil(leadCellsSmallAdvance(text))),
                           std::ceil(metrics.height())),
                    [text](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      const QFontMetricsF metrics(VtoType::small());
                      painter.setFont(VtoType::small());
                      painter.setPen(Palette::textSecondary.resolved(scheme));
                      painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                       metrics.elidedText(text, Qt::ElideMiddle, rect.width()));
                    },
                    true};
}

QString capped(const QString &text) {
  // No text of at most this many code units has more characters than the cap.
  if (text.size() <= textCap) {
    return text;
  }
  // Code units only decide whether counting is needed: 60 emoji of two units each are 120 units
  // and come here, though they are fewer than 90 characters. Cutting by whole characters never
  // splits one in half.
  return Graphemes::first(text, textCap).join(QString());
}

namespace {

// One hash behind both dayText and dayTextCacheSize. It has no lock, so its callers have to stay
// on one thread.
QHash<QString, QString> &leadCellsDayCache() {
  static QHash<QString, QString> cache;
  return cache;
}

} // namespace

// The raw string itself is the key, so a date that does not parse is remembered with its "-" as
// well and is not parsed again.
QString dayText(const QString &raw) {
  QHash<QString, QString> &cache = leadCellsDayCache();
  if (const auto hit = cache.constFind(raw); hit != cache.cend()) {
    return *hit;
  }
  if (cache.size() > dayTextCacheAtMost) {
    cache.clear();
  }
  const QString text = Format::day(raw);
  cache.insert(raw, text);
  return text;
}

qsizetype dayTextCacheSize() {
  return leadCellsDayCache().size();
}

QString linkLabel(const QString &url) {
  QStringView rest(url);
  for (const QLatin1StringView prefix :
       {QLatin1StringView("https://"), QLatin1StringView("http://"), QLatin1StringView("www.")}) {
    if (rest.startsWith(prefix)) {
      rest = rest.mid(prefix.size());
    }
  }
  // The lowered copy serves the test alone; the cut is made on the original, so the rest of the
  // label keeps its letter case. A LinkedIn profile address is down to "in/name/" here and ends as
  // "in/name".
  if (rest.toString().toLower().startsWith(leadCellsLinkedInDomain)) {
    rest = rest.mid(leadCellsLinkedInDomain.size());
  }
  // Both loops also end on an empty view, so a text of slashes alone gives an empty label.
  while (rest.startsWith(u'/')) {
    rest = rest.mid(1);
  }
  while (rest.endsWith(u'/')) {
    rest.chop(1);
  }
  return rest.toString();
}

std::optional<Link> linkedinLink(const Lead &lead) {
  if (!lead.linkedinUrl) {
    return std::nullopt;
  }
  return Link{*lead.linkedinUrl, linkLabel(*lead.linkedinUrl)};
}

// A stored address wins over one built from the name, while the label prefers the name: "@name" if
// there is one, else the address's host, else the address as stored.
std::optional<Link> instagramLink(const Lead &lead) {
  if (lead.instagramUrl) {
    QString label;
    if (lead.instagramUsername) {
      label = QLatin1Char('@') + *lead.instagramUsername;
    } else {
      label = LeadWords::host(lead.instagramUrl).value_or(*lead.instagramUrl);
    }
    return Link{*lead.instagramUrl, label};
  }
  // Percent-encoding also covers the slash, so a name "a/b" goes into the address as "a%2Fb",
  // while the label shows it unencoded.
  if (lead.instagramUsername) {
    // The name is one path segment, whatever it holds.
    const QString url = leadCellsInstagramPrefix +
                        QString::fromLatin1(QUrl::toPercentEncoding(*lead.instagramUsername));
    return Link{url, QLatin1Char('@') + *lead.instagramUsername};
  }
  return std::nullopt;
}

// The label is the host, or the website text as stored when no host can be read from it.
std::optional<Link> websiteLink(const Lead &lead) {
  if (!lead.website) {
    return std::nullopt;
  }
  const QString &website = *lead.website;
  return Link{LeadLinks::websiteAddress(website), LeadWords::host(lead.website).value_or(website)};
}

// LeadsTable::pieceClicked calls this with the clicked piece's column, so these words must match
// the table's column ids. Any other column has no link, and the click opens nothing.
std::optional<Link> linkFor(const QString &column, const Lead &lead) {
  if (column == QLatin1String("linkedin")) {
    return linkedinLink(lead);
  }
  if (column == QLatin1String("instagram")) {
    return instagramLink(lead);
  }
  if (column == QLatin1String("website")) {
    return websiteLink(lead);
  }
  return std::nullopt;
}

} // namespace vto::LeadCells
