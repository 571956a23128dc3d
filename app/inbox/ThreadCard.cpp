/*
 * Lays out and paints one thread as a card with three lines: address and pills, preview, time.
 * prepare() does the measuring, shortening and colour lookup once for a given width and scheme,
 * and hands the results to a ThreadCardPaint, whose paint() only places and draws them. Both
 * halves use the same fonts and spacings, so a change to one side's arithmetic has to be made in
 * the other. equals() compares every stored input of prepare(), which leaves the scheme as the one
 * thing it does not cover.
 */
#include "inbox/ThreadCard.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vto {

namespace {

// The accent bar is 3 wide and lies within the leading padding of 12, so selecting a card does not
// shift its text.
constexpr double cardRadius = 8;
constexpr double padTop = 12;
constexpr double padLeading = 12;
constexpr double padTrailing = 15;
constexpr double lineSpacing = 5;
constexpr double pillSpacing = 6;
constexpr double accentWidth = 3;
constexpr double accentRadius = 1.5;
constexpr double accentInset = 1;
// The pills' own text size and insets, as the kit's pill draws them.
constexpr double pillTextSize = 11.5;
constexpr double pillPadX = 8.8;
constexpr double pillPadY = 3.5;
constexpr double timeTracking = 0.4;

// Made on first use, not at program start, since fonts need the application object. Measuring and
// painting share the one instance, which keeps widths and drawn text in step.
const QFont &threadCardAddressFont() {
  static const QFont font = VtoType::inter(14.4, QFont::DemiBold);
  return font;
}

const QFont &threadCardPreviewFont() {
  static const QFont font = VtoType::inter(12.8, QFont::Medium);
  return font;
}

const QFont &threadCardTimeFont() {
  // The spacing has to be set before the font becomes const, hence the lambda. It adds 0.4 pixels
  // per character, which metrics made from this font take into account.
  static const QFont font = [] {
    QFont f = VtoType::inter(10.9, QFont::Normal);
    f.setLetterSpacing(QFont::AbsoluteSpacing, timeTracking);
    return f;
  }();
  return font;
}

const QFont &threadCardPillFont() {
  static const QFont font = VtoType::inter(pillTextSize, QFont::DemiBold);
  return font;
}

// Text laid out once on one line, as plain text whatever it holds.
QStaticText threadCardText(const QString &text, const QFont &font) {
  // Line breaks would make the static text several lines high, so each becomes a space, one for
  // one: "a\r\nb" ends up with two spaces.
  QString line = text;
  for (QChar &c : line) {
    if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      c = u' ';
    }
  }
  QStaticText out(line);
  out.setTextFormat(Qt::PlainText);
  out.setTextOption(QTextOption(Qt::AlignLeft));
  // Prepared with the font it will be drawn with; painting under another font would force a new
  // layout.
  out.prepare(QTransform(), font);
  return out;
}

struct ThreadCardPill {
  QStaticText text;
  QSizeF size;
  QColor fill;
  QColor ink;
};

// The text keeps its own width and the pill is rounded up to whole pixels: text 41.3 wide gives
// 17.6 + 41.3 = 58.9, so 59.
ThreadCardPill threadCardPill(const QString &text, BadgeTone tone, ColorScheme scheme) {
  const QFontMetricsF metrics(threadCardPillFont());
  const BadgeColors colors = Palette::badge(tone);
  return {threadCardText(text, threadCardPillFont()),
          QSizeF(std::ceil(2 * pillPadX + metrics.horizontalAdvance(text)),
                 std::ceil(metrics.height() + 2 * pillPadY)),
          colors.background.resolved(scheme), colors.foreground.resolved(scheme)};
}

// Holds finished values and no link to the card, with colours already resolved for one scheme.
// Another scheme or width needs a new prepare().
class ThreadCardPaint final : public TilePaint {
public:
  void paint(QPainter &painter, const QRectF &row, bool lit, const QRect &) const override {
    // The card's height is fixed whatever the row's height, so extra row height stays empty below
    // it. A row narrower than the two insets gives a width of 0, not a negative one.
    const QRectF card(row.left() + ThreadCard::sideInset, row.top(),
                      std::max(0.0, row.width() - 2 * ThreadCard::sideInset),
                      ThreadCard::cardHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Selection wins over hover, so a selected card looks the same under the pointer.
    if (selected) {
      ControlPaint::fill(painter, card, cardRadius, selectedFill);
    } else if (lit) {
      ControlPaint::fill(painter, card, cardRadius, hoverFill);
    }
    // Drawn after the fill, which would otherwise cover it.
    ControlPaint::strokeInside(painter, card, cardRadius, border);
    if (selected) {
      ControlPaint::fill(painter,
                         QRectF(card.left(), card.top() + accentInset, accentWidth,
                                card.height() - 2 * accentInset),
                         accentRadius, accent);
    }
    const double left = card.left() + padLeading;
    double y = card.top() + top;
    painter.setFont(threadCardAddressFont());
    painter.setPen(addressInk);
    // Address and pills are each centred on the first line: an address 18 high on a line of 22
    // starts 2 below its top.
    painter.drawStaticText(QPointF(left, y + (firstLine - addressHeight) / 2), address);
    // addressWidth is the width after shortening, so the pills follow the visible text and are not
    // pushed to the right edge.
    double x = left + addressWidth;
    painter.setFont(threadCardPillFont());
    for (const ThreadCardPill &pill : pills) {
      x += pillSpacing;
      const QRectF box(x, y + (firstLine - pill.size.height()) / 2, pill.size.width(),
                       pill.size.height());
      ControlPaint::fill(painter, box, Tokens::Radius::rpill, pill.fill);
      painter.setPen(pill.ink);
      painter.drawStaticText(
          QPointF(box.left() + pillPadX, box.top() + (box.height() - pillTextHeight) / 2),
          pill.text);
      x += pill.size.width();
    }
    // These steps down repeat the sum that prepare() uses to centre the three lines.
    y += firstLine + lineSpacing;
    painter.setFont(threadCardPreviewFont());
    painter.setPen(previewInk);
    painter.drawStaticText(QPointF(left, y), preview);
    y += previewHeight + lineSpacing;
    painter.setFont(threadCardTimeFont());
    painter.setPen(timeInk);
    painter.drawStaticText(QPointF(left, y), time);
    painter.restore();
  }

  bool selected = false;
  QColor selectedFill, hoverFill, border, accent, addressInk, previewInk, timeInk;
  QStaticText address, preview, time;
  // Measured in prepare() so that painting needs no font metrics.
  double addressWidth = 0;
  double addressHeight = 0;
  double previewHeight = 0;
  double pillTextHeight = 0;
  double firstLine = 0;
  double top = 0;
  std::vector<ThreadCardPill> pills;
};

} // namespace

ThreadCard::ThreadCard(InboxThread thread, bool selected, std::optional<QString> label,
                       BadgeTone tone, double width)
    : thread_(std::move(thread)), selected_(selected), label_(std::move(label)), tone_(tone),
      width_(width) {}

// A label wins over the thread's kind: a bounce with a label shows the label in tone_, and
// "Bounce" appears only without one.
std::optional<std::pair<QString, BadgeTone>> ThreadCard::statusPill() const {
  if (label_) {
    return std::pair(*label_, tone_);
  }
  if (thread_.kind == QLatin1String("bounce")) {
    return std::pair(QStringLiteral("Bounce"), BadgeTone::danger);
  }
  return std::nullopt;
}

// Zero and negative counts give no pill, 1 gives the text without a number, and 3 gives "3 AI
// drafts".
std::optional<QString> ThreadCard::draftPill() const {
  if (thread_.pendingDrafts < 1) {
    return std::nullopt;
  }
  if (thread_.pendingDrafts == 1) {
    return QStringLiteral("AI draft");
  }
  return QString::number(thread_.pendingDrafts) + QStringLiteral(" AI drafts");
}

// A snippet that is present but empty counts as missing and falls through to the subject.
QString ThreadCard::preview() const {
  if (thread_.snippet && !thread_.snippet->isEmpty()) {
    return *thread_.snippet;
  }
  if (!thread_.subject.isEmpty()) {
    return thread_.subject;
  }
  return QStringLiteral("(no text)");
}

QString ThreadCard::timeText() const {
  return Format::longDate(thread_.lastMessageAt);
}

QString ThreadCard::accessibleName() const {
  QString name =
      thread_.displayName() + QStringLiteral(", ") + label_.value_or(QStringLiteral("no status"));
  if (thread_.unread) {
    name += QStringLiteral(", unread");
  }
  return name;
}

// Another kind of cell makes the cast null and so compares unequal. The width counts because it
// decides where the texts are cut.
bool ThreadCard::equals(const TileCell &other) const {
  const auto *card = dynamic_cast<const ThreadCard *>(&other);
  return card != nullptr && card->selected_ == selected_ && card->tone_ == tone_ &&
         card->label_ == label_ && card->width_ == width_ && card->thread_ == thread_;
}

std::unique_ptr<TilePaint> ThreadCard::prepare(ColorScheme scheme) const {
  auto paint = std::make_unique<ThreadCardPaint>();
  paint->selected = selected_;
  paint->selectedFill = Palette::brandSoft.resolved(scheme);
  paint->hoverFill = Palette::rowHover.resolved(scheme);
  // Selection takes precedence over unread, so a selected unread card has the brand border.
  paint->border = (selected_        ? Palette::brandText
                   : thread_.unread ? Palette::borderStrong
                                    : Palette::borderSubtle)
                      .resolved(scheme);
  paint->accent = Palette::brandText.resolved(scheme);
  paint->addressInk = Palette::textPrimary.resolved(scheme);
  paint->previewInk = Palette::textSecondary.resolved(scheme);
  paint->timeInk = Palette::textHint.resolved(scheme);

  // The width left for text: a card 300 wide after its side insets leaves 300 - 12 - 15 = 273.
  const double content = std::max(0.0, width_ - 2 * sideInset - padLeading - padTrailing);
  double pillsWidth = 0;
  // The order of adding is the order of drawing, so the status comes before the drafts.
  if (const auto status = statusPill()) {
    paint->pills.push_back(threadCardPill(status->first, status->second, scheme));
  }
  if (const auto drafts = draftPill()) {
    paint->pills.push_back(threadCardPill(*drafts, BadgeTone::info, scheme));
  }
  double pillHeight = 0;
  for (const ThreadCardPill &pill : paint->pills) {
    // Every pill costs its width plus the gap before it, as in paint(). Pills of 59 and 70 take 6
    // + 59 + 6 + 70 = 141, which leaves 132 of 273 for the address.
    pillsWidth += pillSpacing + pill.size.width();
    pillHeight = std::max(pillHeight, pill.size.height());
  }
  // The address gives way to the pills, as a line that truncates at its tail.
  const QFontMetricsF addressMetrics(threadCardAddressFont());
  // Only the address is shortened, never the pills. The bound of 0 covers pills wider than the
  // whole line.
  const QString address = addressMetrics.elidedText(thread_.contactAddress, Qt::ElideRight,
                                                    std::max(0.0, content - pillsWidth));
  paint->address = threadCardText(address, threadCardAddressFont());
  paint->addressWidth = addressMetrics.horizontalAdvance(address);
  paint->addressHeight = addressMetrics.height();
  paint->pillTextHeight = QFontMetricsF(threadCardPillFont()).height();
  // Without pills pillHeight is 0 and the address alone sets the line's height.
  paint->firstLine = std::max(paint->addressHeight, pillHeight);

  const QFontMetricsF previewMetrics(threadCardPreviewFont());
  paint->preview = threadCardText(previewMetrics.elidedText(preview(), Qt::ElideRight, content),
                                  threadCardPreviewFont());
  paint->previewHeight = previewMetrics.height();
  const QFontMetricsF timeMetrics(threadCardTimeFont());
  paint->time = threadCardText(timeMetrics.elidedText(timeText(), Qt::ElideRight, content),
                               threadCardTimeFont());
  const double total =
      paint->firstLine + lineSpacing + paint->previewHeight + lineSpacing + timeMetrics.height();
  // Centres the lines in the card but keeps at least 12 above them, so tall fonts run towards the
  // bottom edge, not the top.
  paint->top = std::max(padTop, (cardHeight - total) / 2);
  return paint;
}

} // namespace vto
