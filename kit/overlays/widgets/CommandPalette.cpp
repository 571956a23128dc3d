/*
 * Ranks commands against a typed query and shows them in a floating panel over the parent widget.
 * Commands, recent ids and the query go through `sections` and `lines` into a flat list of rows,
 * which `PaletteList` lays out and paints and `PalettePanel` frames with the search row and
 * footer. Keys, hover and clicks all meet in one index, `active_`, which `run` turns into a
 * `picked` signal. The rows hold pointers into `items_`, so whatever replaces the commands must
 * call `refresh` before anything reads the rows. While opening or closing, `settle` parks the real
 * panel and `paintEvent` draws a picture of it instead.
 */
#include "overlays/widgets/CommandPalette.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/ScrollIndicator.h"
#include "design/controls/TextInputLook.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/KeyCap.h"
#include "overlays/widgets/KeyHint.h"
#include "overlays/widgets/PaletteIn.h"
#include "overlays/widgets/PaletteRow.h"
#include "overlays/widgets/WidgetPicture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// Ranking.
constexpr qsizetype recentLimit = 5;
// Applies to search results alone: with an empty query a group is listed in full.
constexpr qsizetype sectionLimit = 8;
// The base for a field that begins with the query. Two points are added per query character and
// one is taken off per field character, so shorter fields rank higher: "set" on "settings" gives
// 100 + 6 - 8 = 98.
constexpr int startScore = 100;
constexpr int wordScore = 80;
constexpr int containsScore = 60;
constexpr int subsequenceScore = 20;
constexpr int pickDelayMs = 50;

// The panel.
constexpr double panelMaxWidth = 640;
constexpr double panelMargin = 32;
// The panel's distance from the top, as a share of the area's height: 600 pixels give 84. The two
// limits below take over under about 286 and above about 857 pixels.
constexpr double insetShare = 0.14;
constexpr double insetMin = 40;
constexpr double insetMax = 120;
constexpr double listMin = 160;
constexpr double listMax = 420;
constexpr double listSlack = 16;
constexpr double panelRadius = Tokens::Radius::rxl;
constexpr double searchHeight = 56;
constexpr double searchPadding = Tokens::Space::s4;
constexpr double searchSpacing = Tokens::Space::s3;
constexpr double searchIcon = Tokens::Size::iconMd;
constexpr double searchIconStroke = 1.75;
constexpr double searchFontSize = 16;
constexpr double footerHeight = 36;
constexpr double footerPadding = Tokens::Space::s4;
constexpr double footerSpacing = Tokens::Space::s4;
constexpr double hintSpacing = Tokens::Space::s1_5;
constexpr double capSpacing = 3;

// The result list.
constexpr double listPadding = Tokens::Space::s1_5;
constexpr double headerPadding = Tokens::Space::s2_5;
constexpr double headerBottom = Tokens::Space::s1;
constexpr double firstHeaderTop = Tokens::Space::s2;
constexpr double headerTop = Tokens::Space::s3;
constexpr double emptyPadding = Tokens::Space::s10;
constexpr double emptySpacing = Tokens::Space::s1;
constexpr double indicatorGrip = 6; // how far left of the scroll indicator a press takes it

const QString placeholder = QStringLiteral("Search pages, actions and workspaces…");

// Spaces and tabs only: the query is trimmed of nothing else.
QStringView trimBlanks(QStringView text) {
  // Other white space, such as a no-break space, stays part of the query and has to match.
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && blank(text[start])) {
    ++start;
  }
  while (end > start && blank(text[end - 1])) {
    --end;
  }
  // For a text of blanks alone `start` has reached `end`, so this is an empty view and the query
  // counts as none.
  return text.mid(start, end - start);
}

// User-perceived characters (grapheme clusters).
qsizetype characterCount(QStringView text) {
  // Most labels are plain text of one unit per character.
  if (std::ranges::all_of(text,
                          [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x300; })) {
    // The range leaves out control characters, since a carriage return and line feed form one
    // cluster, and everything from U+0300 on, where the combining marks begin.
    return text.size();
  }
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  // The finder starts at 0, so the first call gives the end of the first cluster; -1 after the
  // last boundary ends the loop.
  while (finder.toNextBoundary() >= 0) {
    ++count;
  }
  return count;
}

// Scores one field by the first rule that fits, from strictest to loosest: start of the field,
// start of a word, anywhere inside, letters in order. Both texts must already be in lower case, as
// the comparisons are case-sensitive. For "set", "reset" gives 60 and "user settings" gives 80.
int fieldScore(const QString &field, const QString &query, qsizetype queryLength) {
  if (field.startsWith(query)) {
    // No other rule is tried, even when a long field makes this small or negative.
    return startScore + 2 * int(queryLength) - int(characterCount(field));
  }
  // Words are split at spaces alone, so "in" finds no word start in "sign-in" and falls through to
  // the containment rule.
  for (QStringView word : QStringView(field).split(u' ', Qt::SkipEmptyParts)) {
    if (word.startsWith(query)) {
      return wordScore;
    }
  }
  if (field.contains(query)) {
    return containsScore;
  }
  return CommandPalette::isSubsequence(query, field) ? subsequenceScore : 0;
}

// The first row has id 0 and sits under the search row, hence its own top spacing. `rebuild`
// reserves this height and `paintEvent` uses the same top spacing, so the two must change
// together.
double headerHeight(qsizetype id) {
  return (id == 0 ? firstHeaderTop : headerTop) + QFontMetricsF(VtoType::caption()).height() +
         headerBottom;
}

// The height of the two lines that `paintNoMatch` draws with the same paddings and fonts; a change
// there has to be made here too, or the panel no longer fits the message.
double emptyHeight() {
  return 2 * emptyPadding + QFontMetricsF(VtoType::bodyStrong()).height() + emptySpacing +
         QFontMetricsF(VtoType::small()).height();
}

} // namespace

// --- Ranking ---------------------------------------------------------------------------------

const QStringList &CommandPalette::groupOrder() {
  // This order rules the list for an empty query, where a command whose group is not named here
  // gets no section of its own. A search takes any group, in order of score.
  static const QStringList order{QStringLiteral("Pages"), QStringLiteral("Actions"),
                                 QStringLiteral("Workspaces"), QStringLiteral("Appearance"),
                                 QStringLiteral("General")};
  return order;
}

// Walks the field once and takes the earliest match for each query character, which is enough to
// decide whether all occur in order: "stg" fits "settings" through s, t and the later g. An empty
// query fits any field.
bool CommandPalette::isSubsequence(QStringView query, QStringView field) {
  qsizetype next = 0;
  for (QChar c : field) {
    if (next == query.size()) {
      break;
    }
    if (c == query[next]) {
      ++next;
    }
  }
  return next == query.size();
}

// The best score over the label and the keywords, with 0 meaning no match. A negative start score
// is lifted to 0, so a very long label that begins with the query can drop out unless a keyword
// matches.
int CommandPalette::score(const CommandItem &item, const QString &query) {
  const QString q = query.toLower();
  const qsizetype length = characterCount(q);
  int best = std::max(0, fieldScore(item.label.toLower(), q, length));
  for (const QString &keyword : item.keywords) {
    best = std::max(best, fieldScore(keyword.toLower(), q, length));
  }
  return best;
}

// Groups the commands for display, by recency and fixed order without a query, by score with one.
// The sections point into `items`, so that list must outlive them and stay unchanged.
QList<CommandPalette::Section> CommandPalette::sections(const QList<CommandItem> &items,
                                                        const QStringList &recent,
                                                        const QString &query) {
  QList<Section> result;
  const QString q = trimBlanks(query).toString();
  if (q.isEmpty()) {
    Section recents{QStringLiteral("Recent"), {}};
    for (const QString &id : recent) {
      if (recents.items.size() == recentLimit) {
        break;
      }
      // An id that no longer belongs to a command is skipped and does not use up one of the recent
      // places. A command found here is listed again in its own group below.
      const auto found = std::ranges::find(items, id, &CommandItem::id);
      if (found != items.end()) {
        recents.items.append(&*found);
      }
    }
    if (!recents.items.isEmpty()) {
      result.append(recents);
    }
    for (const QString &title : groupOrder()) {
      Section group{title, {}};
      for (const CommandItem &item : items) {
        if (item.group == title) {
          group.items.append(&item);
        }
      }
      if (!group.items.isEmpty()) {
        result.append(group);
      }
    }
    return result;
  }

  struct Ranked {
    const CommandItem *item;
    int score;
  };
  std::vector<Ranked> ranked;
  for (const CommandItem &item : items) {
    const int s = score(item, q);
    if (s > 0) {
      ranked.push_back({&item, s});
    }
  }
  // Stable, on strictly greater scores: equal scores keep the caller's order.
  std::ranges::stable_sort(ranked,
                           [](const Ranked &a, const Ranked &b) { return a.score > b.score; });
  for (const Ranked &r : ranked) {
    // Sections arise in the order of the ranked hits, so the section with the best hit comes
    // first. With scores A 98, B 80 and A 60, section A holds two rows and stands above B.
    auto section = std::ranges::find(result, r.item->group, &Section::title);
    if (section == result.end()) {
      result.append(Section{r.item->group, {}});
      // Appending may move the list's storage, so the iterator is taken anew.
      section = result.end() - 1;
    }
    // The hits arrive best first, so the ones dropped past the limit are the section's weakest.
    if (section->items.size() < sectionLimit) {
      section->items.append(r.item);
    }
  }
  return result;
}

QList<const CommandItem *> CommandPalette::flat(const QList<Section> &sections) {
  QList<const CommandItem *> result;
  for (const Section &section : sections) {
    result.append(section.items);
  }
  return result;
}

// Numbers the rows through all sections, so a line's id equals its index in the result; painting,
// hover and `active_` rely on that. Sections of two and three commands give ids 0 to 4, with a
// title on 0 and 2.
QList<CommandPalette::Line> CommandPalette::lines(const QList<Section> &sections) {
  QList<Line> result;
  for (const Section &section : sections) {
    for (qsizetype i = 0; i < section.items.size(); ++i) {
      result.append(Line{result.size(), i == 0 ? std::optional(section.title) : std::nullopt,
                         section.items[i]});
    }
  }
  return result;
}

// The margin is the sum of both sides: an area 500 wide gives a panel of 468, one of 700 gives the
// full 640, and one narrower than the margin gives 0.
double CommandPalette::panelWidth(double areaWidth) {
  return std::max(0.0, std::min(areaWidth - panelMargin, panelMaxWidth));
}

double CommandPalette::topInset(double areaHeight) {
  return std::clamp(areaHeight * insetShare, insetMin, insetMax);
}

// What is left under the inset once the search row, footer and some slack are taken off. A height
// of 600 leaves 600 - 84 - 56 - 36 - 16 = 408; 800 would leave 580 and is held to 420; 300 would
// leave 150 and is raised to 160.
double CommandPalette::maxListHeight(double areaHeight) {
  return std::clamp(areaHeight - topInset(areaHeight) - searchHeight - footerHeight - listSlack,
                    listMin, listMax);
}

// --- The result list -------------------------------------------------------------------------

// The painted rows and section headers, scrolled; rows take hover and clicks.
class PaletteList final : public QAbstractScrollArea {
public:
  explicit PaletteList(CommandPalette *palette, QWidget *parent)
      : QAbstractScrollArea(parent), palette_(palette) {
    setFrameShape(QFrame::NoFrame);
    // The keyboard stays with the search field, whose key events the palette filters to move the
    // highlight.
    setFocusPolicy(Qt::NoFocus);
    // The scroll bar keeps the position; a thin indicator of our own shows it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt sends move events only while a button is held, and rows would not react
    // to hover.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false); // the panel's fill shows through
  }

  // A laid-out row in content coordinates, before scrolling; painting and hit tests apply the
  // scroll offset themselves.
  struct Entry {
    qsizetype id;
    double headerTop; // negative without a header
    QRectF row;
  };

  // Lays the lines out from the top of the content.
  void rebuild() {
    // Reads the palette's lines and the viewport's width, so it has to run again when either
    // changes: `refresh` sees to the first and `resizeEvent` to the second.
    entries_.clear();
    double y = listPadding;
    const double width = viewport()->width() - 2 * listPadding;
    for (const CommandPalette::Line &line : palette_->lines_) {
      double header = -1;
      if (line.group) {
        header = y;
        y += headerHeight(line.id);
      }
      entries_.push_back({line.id, header, QRectF(listPadding, y, width, PaletteRow::minHeight)});
      y += PaletteRow::minHeight;
    }
    // Without rows the message needs its own height; `panelGeometry` reads this value to size the
    // panel.
    contentHeight_ = entries_.empty() ? emptyHeight() + 2 * listPadding : y + listPadding;
    verticalScrollBar()->setPageStep(viewport()->height());
    // The height is rounded up so the last fraction of a pixel can be reached. Setting the range
    // also pulls the scroll position back when the list has become shorter.
    verticalScrollBar()->setRange(
        0, std::max(0, int(std::ceil(contentHeight_)) - viewport()->height()));
    viewport()->update();
  }

  double contentHeight() const { return contentHeight_; }

  // In viewport coordinates, and possibly outside the visible part; an empty rectangle for an id
  // that has no row.
  QRect rowRect(qsizetype id) const {
    for (const Entry &e : entries_) {
      if (e.id == id) {
        return e.row.translated(0, -verticalScrollBar()->value()).toAlignedRect();
      }
    }
    return {};
  }

  // Scrolls as little as needed to show a row, or the first header to the top edge.
  void scrollTo(qsizetype id) {
    if (entries_.empty()) {
      return;
    }
    QScrollBar *bar = verticalScrollBar();
    if (id == 0) {
      // Going to the header rather than to the row keeps the first section's title in view when
      // the highlight returns to the top.
      bar->setValue(int(entries_.front().headerTop >= 0 ? entries_.front().headerTop : 0));
      return;
    }
    for (const Entry &e : entries_) {
      if (e.id == id) {
        // Rounded outwards, so no part of a row at a fractional position stays cut off. With a
        // view of 300 at position 0, a row ending at 319.5 scrolls the list to 20.
        const int top = int(std::floor(e.row.top()));
        const int bottom = int(std::ceil(e.row.bottom()));
        if (top < bar->value()) {
          bar->setValue(top);
        } else if (bottom > bar->value() + viewport()->height()) {
          bar->setValue(bottom - viewport()->height());
        }
        return;
      }
    }
  }

protected:
  void resizeEvent(QResizeEvent *event) override {
    QAbstractScrollArea::resizeEvent(event);
    rebuild();
  }

  // Rows are painted at an offset read from the scroll bar, so a new position needs a repaint and
  // no new layout.
  void scrollContentsBy(int, int) override { viewport()->update(); }

  // The scroll indicator: a thin rounded bar at the right edge while the rows overflow.
  ScrollIndicator indicator() const {
    ScrollIndicator bar;
    bar.area = viewport()->rect();
    bar.view = viewport()->height();
    bar.content = contentHeight_;
    bar.offset = verticalScrollBar()->value();
    bar.maxOffset = verticalScrollBar()->maximum();
    return bar;
  }

  void paintEvent(QPaintEvent *) override {
    const ColorScheme scheme = schemeFor(this);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const double scroll = verticalScrollBar()->value();
    painter.translate(0, -scroll);
    const double width = viewport()->width();
    if (entries_.empty()) {
      paintNoMatch(painter, width, scheme);
      return;
    }
    const QFont caption = VtoType::caption();
    const QFontMetricsF metrics(caption);
    const double visibleTop = scroll;
    const double visibleBottom = scroll + viewport()->height();
    for (const Entry &e : entries_) {
      if (e.row.bottom() < visibleTop - headerHeight(e.id) || e.row.top() > visibleBottom) {
        continue;
      }
      // Ids double as indexes into the lines, which holds because `refresh` rebuilds the entries
      // right after it replaces the lines.
      const CommandPalette::Line &line = palette_->lines_[e.id];
      if (e.headerTop >= 0) {
        const double top = e.headerTop + (e.id == 0 ? firstHeaderTop : headerTop);
        painter.setFont(caption);
        painter.setPen(Palette::textMuted.resolved(scheme));
        painter.drawText(QPointF(listPadding + headerPadding, top + metrics.ascent()),
                         metrics.elidedText(*line.group, Qt::ElideRight,
                                            width - 2 * (listPadding + headerPadding)));
      }
      // The highlight is compared while painting, so moving `active_` takes no more than an update
      // of the viewport.
      PaletteRow{*line.item, e.id == palette_->active_, palette_->query()}.paint(painter, e.row,
                                                                                 scheme);
    }
    // The indicator is placed in viewport coordinates and must not move with the rows.
    painter.resetTransform();
    indicator().paint(painter, scheme, dragFrom_.has_value());
  }

  void mouseMoveEvent(QMouseEvent *event) override {
    if (dragFrom_) {
      // Measured from where the drag began rather than from the last event, so rounding does not
      // add up over a long drag. The scroll bar holds the result within its range.
      const double moved = event->position().y() - dragFrom_->first;
      verticalScrollBar()->setValue(dragFrom_->second +
                                    int(std::lround(moved * indicator().offsetPerPixel())));
      return;
    }
    const auto id = idAt(event->position());
    if (id) {
      palette_->hoverRow(*id);
    }
    // The pointer shape is set when the pointer enters or leaves the rows, not on each move.
    if (id.has_value() != overRow_) {
      overRow_ = id.has_value();
      applyPointer(viewport(), overRow_ ? VtoCursor::link : VtoCursor::arrow);
    }
    QAbstractScrollArea::mouseMoveEvent(event);
  }

  void mousePressEvent(QMouseEvent *event) override {
    pressed_.reset();
    const auto bar = indicator().thumb();
    if (event->button() == Qt::LeftButton && bar &&
        event->position().x() >= bar->left() - indicatorGrip) {
      // Dragging the indicator scrolls the list.
      dragFrom_ = std::pair{event->position().y(), verticalScrollBar()->value()};
      viewport()->update();
    } else if (event->button() == Qt::LeftButton) {
      pressed_ = idAt(event->position());
    }
    event->accept();
  }

  void mouseReleaseEvent(QMouseEvent *event) override {
    // A release after a drag ends here and does not count as a click on the row beneath it.
    if (std::exchange(dragFrom_, std::nullopt)) {
      viewport()->update();
      event->accept();
      return;
    }
    const auto pressed = std::exchange(pressed_, std::nullopt);
    // A click needs press and release on the same row; sliding off before letting go cancels it.
    if (event->button() == Qt::LeftButton && pressed && idAt(event->position()) == pressed) {
      palette_->clickRow(*pressed);
    }
    event->accept();
  }

  void leaveEvent(QEvent *event) override {
    // The end of a hover is ignored: the highlight stays where it was.
    QAbstractScrollArea::leaveEvent(event);
  }

private:
  // Turns a viewport position into content coordinates by adding the scroll offset. Section
  // headers and the padding belong to no row and give nothing.
  std::optional<qsizetype> idAt(const QPointF &point) const {
    const QPointF at(point.x(), point.y() + verticalScrollBar()->value());
    for (const Entry &e : entries_) {
      if (e.row.contains(at)) {
        return e.id;
      }
    }
    return std::nullopt;
  }

  void paintNoMatch(QPainter &painter, double width, ColorScheme scheme) {
    const QString first =
        QStringLiteral("Nothing matches \u201C") + palette_->query() + QStringLiteral("\u201D");
    const QString second = QStringLiteral("Try a page, an action or a workspace name.");
    const QFontMetricsF strong(VtoType::bodyStrong());
    const QFontMetricsF small(VtoType::small());
    const double inner = width - 2 * listPadding;
    double y = listPadding + emptyPadding;
    painter.setFont(VtoType::bodyStrong());
    painter.setPen(Palette::textPrimary.resolved(scheme));
    // Plain text, cut to the width: the query is shown as typed, never interpreted.
    painter.drawText(QRectF(listPadding, y, inner, strong.height()),
                     Qt::AlignHCenter | Qt::AlignTop,
                     strong.elidedText(first, Qt::ElideMiddle, inner));
    y += strong.height() + emptySpacing;
    painter.setFont(VtoType::small());
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(QRectF(listPadding, y, inner, small.height()), Qt::AlignHCenter | Qt::AlignTop,
                     small.elidedText(second, Qt::ElideRight, inner));
  }

  CommandPalette *palette_;
  std::vector<Entry> entries_;
  double contentHeight_ = 0;
  // The row under the last left press, held until the release decides whether it was a click.
  std::optional<qsizetype> pressed_;
  // Where a drag of the indicator began: the pointer's y and the scroll position.
  std::optional<std::pair<double, int>> dragFrom_;
  bool overRow_ = false;
};

// --- The panel -------------------------------------------------------------------------------

// The floating panel: the search row, the result list and the key-hint footer.
class PalettePanel final : public QWidget {
public:
  explicit PalettePanel(CommandPalette *palette)
      : QWidget(palette), palette_(palette), search_(new QLineEdit(this)),
        list_(new PaletteList(palette, this)) {
    search_->setFrame(false);
    search_->setPlaceholderText(placeholder);
    search_->setFont(VtoType::inter(searchFontSize, QFont::Normal));
    search_->setAttribute(Qt::WA_MacShowFocusRect, false);
    search_->setAutoFillBackground(false);
  }

  QLineEdit *search() const { return search_; }
  PaletteList *list() const { return list_; }

  // Keeps the edit field clear of the icon on the left and the key cap on the right, using the
  // sizes `paintEvent` draws them with. The list takes the height between search row and footer,
  // and none when the panel is too low.
  void place() {
    const double left = searchPadding + searchIcon + searchSpacing;
    const double right =
        searchPadding + KeyCap(QStringLiteral("esc")).size().width() + searchSpacing;
    const int editHeight = search_->sizeHint().height();
    search_->setGeometry(int(left), int((searchHeight - editHeight) / 2),
                         std::max(0, int(width() - left - right)), editHeight);
    list_->setGeometry(0, int(searchHeight), width(),
                       std::max(0, int(height() - searchHeight - footerHeight)));
  }

protected:
  void mousePressEvent(QMouseEvent *event) override { event->accept(); } // not the backdrop

  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    place();
  }

  void paintEvent(QPaintEvent *) override {
    const ColorScheme scheme = schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    ControlPaint::fill(painter, bounds, panelRadius, Palette::surfaceRaised.resolved(scheme));

    // Search row.
    const QRectF searchRow(0, 0, bounds.width(), searchHeight);
    hairline(painter, searchRow, Palette::borderSubtle.resolved(scheme), Edge::bottom);
    Icon(Icons::search, searchIcon, searchIconStroke)
        .paint(painter,
               QRectF(searchPadding, (searchHeight - searchIcon) / 2, searchIcon, searchIcon),
               Palette::textMuted.resolved(scheme));
    const KeyCap esc(QStringLiteral("esc"));
    esc.paint(painter,
              QPointF(bounds.width() - searchPadding - esc.size().width(),
                      (searchHeight - esc.size().height()) / 2),
              scheme);

    // Footer.
    const QRectF footer(0, bounds.height() - footerHeight, bounds.width(), footerHeight);
    hairline(painter, footer, Palette::borderSubtle.resolved(scheme), Edge::top);
    const QFont caption = VtoType::caption();
    const QFontMetricsF metrics(caption);
    const double middle = footer.center().y();
    // Centres the text's full height on the footer's middle: with an ascent of 11 and a descent of
    // 3 the baseline lies 4 below it, leaving 7 on either side.
    const double baseline = middle + (metrics.ascent() - metrics.descent()) / 2;
    const QColor muted = Palette::textMuted.resolved(scheme);
    double x = footerPadding;
    const KeyHintSpacing spacing{capSpacing, hintSpacing};
    // Draws one hint and moves `x` past it, so the calls below must stay in reading order; the
    // count uses the final `x` as its left limit.
    const auto hint = [&](const QStringList &caps, const QString &word) {
      x += keyHint(painter, QPointF(x, middle), caps, word, scheme, spacing) + footerSpacing;
    };
    hint({QStringLiteral("\u2191"), QStringLiteral("\u2193")}, QStringLiteral("move"));
    hint({QStringLiteral("\u21B5")}, QStringLiteral("open"));
    hint({QStringLiteral("esc")}, QStringLiteral("close"));
    // Counts the rows listed, not the matches: hits cut off by the section limit are missing, and
    // a recent command that also appears in its group counts twice.
    const qsizetype count = palette_->lines_.size();
    const QString number = QString::number(count);
    const QString rest = count == 1 ? QStringLiteral(" result") : QStringLiteral(" results");
    const double countWidth = TabularText::width(caption, number) + metrics.horizontalAdvance(rest);
    // Right-aligned, but pushed to the right past the edge rather than over the hints when the
    // panel is narrow.
    const double countLeft = std::max(x, bounds.width() - footerPadding - countWidth);
    painter.setPen(muted);
    TabularText::draw(painter, QPointF(countLeft, baseline), caption, number);
    painter.setFont(caption);
    painter.drawText(QPointF(countLeft + TabularText::width(caption, number), baseline), rest);

    // Drawn last so that the border lies over the fill and the ends of both hairlines.
    ControlPaint::strokeInside(painter, bounds, panelRadius,
                               Palette::borderDefault.resolved(scheme));
  }

private:
  CommandPalette *palette_;
  QLineEdit *search_;
  PaletteList *list_;
};

// --- The palette -----------------------------------------------------------------------------

CommandPalette::CommandPalette(QWidget *parent)
    : QWidget(parent), pointer_([] { return QCursor::pos(); }), panel_(new PalettePanel(this)) {
  // The palette covers its parent and follows its size, so it cannot do without one.
  Q_ASSERT(parent != nullptr);
  setFocusPolicy(Qt::NoFocus);
  presence_.setOwner(this);
  parent->installEventFilter(this);
  panel_->search()->installEventFilter(this);
  connect(panel_->search(), &QLineEdit::textChanged, this, &CommandPalette::queryChanged);
  connect(panel_->search(), &QLineEdit::returnPressed, this, &CommandPalette::run);
  connect(&FrameClock::shared(), &FrameClock::frame, this, &CommandPalette::settle);
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::schemeChanged, this,
          &CommandPalette::applyScheme);
  applyScheme();
  refresh();
  hide();
}

// The old rows point into the list replaced here, so `refresh` must follow at once, before a paint
// or key event can read them.
void CommandPalette::setItems(QList<CommandItem> items) {
  items_ = std::move(items);
  refresh();
}

void CommandPalette::setRecent(QStringList recent) {
  if (recent_ == recent) {
    return;
  }
  recent_ = std::move(recent);
  refresh();
}

void CommandPalette::setPointerSource(PointerSource source) {
  // An empty source brings the system cursor back, so `pointer_` can be called without a check.
  pointer_ = source ? std::move(source) : PointerSource([] { return QCursor::pos(); });
}

QString CommandPalette::query() const {
  return panel_->search()->text();
}

QLineEdit *CommandPalette::searchField() const {
  return panel_->search();
}

QWidget *CommandPalette::listViewport() const {
  return panel_->list()->viewport();
}

QRect CommandPalette::rowRect(qsizetype id) const {
  return panel_->list()->rowRect(id);
}

int CommandPalette::scrollPosition() const {
  return panel_->list()->verticalScrollBar()->value();
}

void CommandPalette::refresh() {
  // Neither `active` nor the scroll position follows: only keys, typing and hover move them.
  sections_ = sections(items_, recent_, query());
  // The order matters: lines come from the sections, the list lays out the lines, and
  // `layoutPanel` needs the content height that `rebuild` has just worked out.
  lines_ = lines(sections_);
  panel_->list()->rebuild();
  layoutPanel();
  panel_->update();
}

void CommandPalette::applyScheme() {
  TextInputLook::applyEditorColors(panel_->search(), schemeFor(this));
}

void CommandPalette::setOpen(bool open) {
  if (open_ == open) {
    return;
  }
  open_ = open;
  const std::optional<Animation> motion = Motion::resolved(
      open ? Motion::emphasized(Motion::medium) : Motion::accelerate(Motion::fast), reduceMotion());
  if (open) {
    // Focus goes back where it was when the palette closes (not into the palette itself,
    // when it reopens while still leaving).
    focusBefore_ = QApplication::focusWidget();
    if (focusBefore_ && isAncestorOf(focusBefore_)) {
      focusBefore_ = nullptr;
    }
    // Undoes what closing set, also when the palette is reopened while it is still leaving.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setGeometry(parentWidget()->rect());
    // Has to come before `settle`, which does nothing for a hidden palette.
    show();
    raise();
    panel_->search()->setText(QString()); // a change of the query when it held text
    // Set here as well as in `queryChanged`, since clearing a field that is already empty sends no
    // change signal.
    active_ = 0;
    // Remembers where the pointer rests, so a row that appears beneath it does not take the
    // highlight until the pointer moves.
    keyedAt_ = pointer_();
    layoutPanel();
    panel_->list()->verticalScrollBar()->setValue(0); // the list opens at its top
    QPointer<QLineEdit> search = panel_->search();
    // The focus is asked for once the event loop runs again, after the event that opened the
    // palette; the guarded pointer covers a field destroyed in between.
    QMetaObject::invokeMethod(
        this,
        [search] {
          if (search) {
            search->setFocus(Qt::PopupFocusReason);
          }
        },
        Qt::QueuedConnection);
  } else {
    // The leaving panel neither takes clicks nor stands in the way of the page beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
  }
  presence_.animateTo(open ? 1 : 0, motion);
  // Brings the panel into the state for the current presence without waiting for a frame: parked
  // when a motion begins, put in place or hidden when the presence is already at its end.
  settle();
  emit openChanged(open);
}

void CommandPalette::queryChanged() {
  active_ = 0;
  keyedAt_ = pointer_();
  ++keyMoves_;
  // Runs before the scrolling below, which looks the highlighted row up in the freshly built
  // entries.
  refresh();
  scrollToActive();
}

// The index is taken as given, so callers must keep it within the rows, as the arrow keys in
// `eventFilter` do.
void CommandPalette::move(qsizetype index) {
  keyedAt_ = pointer_();
  active_ = index;
  ++keyMoves_;
  panel_->list()->viewport()->update();
  scrollToActive();
}

void CommandPalette::scrollToActive() {
  panel_->list()->scrollTo(active_);
}

// Lets the pointer take the highlight only after it has moved since the last key, edit or opening.
// Otherwise, rows scrolling under a still pointer would steal the highlight from the arrow keys.
// Once it has moved, hovering works freely until the keyboard is used again.
void CommandPalette::hoverRow(qsizetype id) {
  if (keyedAt_) {
    // A pointer resting where the keyboard last left it does not take the highlight.
    if (pointer_() == *keyedAt_) {
      return;
    }
    keyedAt_.reset();
  }
  if (active_ != id) {
    active_ = id;
    panel_->list()->viewport()->update();
  }
}

void CommandPalette::clickRow(qsizetype id) {
  if (!open_) {
    return;
  }
  active_ = id;
  panel_->list()->viewport()->update();
  run();
}

void CommandPalette::run() {
  // Closing already: a second Return or a click during the exit delivers nothing.
  if (!open_ || active_ < 0 || active_ >= lines_.size()) {
    return;
  }
  // A copy, since the pick is delivered later and `setItems` may have replaced the list by then.
  const CommandItem item = *lines_[active_].item;
  setOpen(false);
  QPointer<CommandPalette> self(this);
  // Closing starts first and the pick follows after the delay, so its receiver acts once the
  // palette is on its way out. Nothing is sent if the palette is destroyed meanwhile.
  deferWork(this, pickDelayMs, [self, item] {
    if (self) {
      emit self->picked(item);
    }
  });
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    layoutPanel();
  } else if (watched == panel_->search() && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // 0 for an empty list too, so the arrows leave the highlight at 0 there and `run` refuses it
    // because 0 is not below the row count.
    const qsizetype last = std::max<qsizetype>(0, lines_.size() - 1);
    switch (key->key()) {
    case Qt::Key_Down:
      // Stops at the last row instead of wrapping. Returning true keeps the key from the edit
      // field; keys not handled here, Return included, go on to it.
      move(std::min(active_ + 1, last));
      return true;
    case Qt::Key_Up:
      move(std::max<qsizetype>(active_ - 1, 0));
      return true;
    case Qt::Key_Escape:
      setOpen(false);
      return true;
    default:
      break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Where the panel stands at rest, in the palette's coordinates. An area of 800 by 600 with a long
// list gives a left of 80, a top of 84, a width of 640 and a height of 56 + 408 + 36 = 500. A
// shorter list shrinks the panel from below.
QRect CommandPalette::panelGeometry() const {
  const QSizeF area = QSizeF(size());
  const double list = std::min(panel_->list()->contentHeight(), maxListHeight(area.height()));
  const double width = panelWidth(area.width());
  return QRectF((area.width() - width) / 2, topInset(area.height()), width,
                searchHeight + list + footerHeight)
      .toAlignedRect();
}

void CommandPalette::layoutPanel() {
  const QRect geometry = panelGeometry();
  if (WidgetPicture::isParked(panel_)) {
    // A parked panel gets its new size alone; moving it would put the real widget on show in the
    // middle of the animation. `settle` places it later.
    panel_->resize(geometry.size());
  } else {
    panel_->setGeometry(geometry);
  }
  update();
}

void CommandPalette::settle() {
  if (!isVisible()) {
    return;
  }
  const double p = presence_.value();
  // The real panel stands in place only when fully open; in any other state `paintEvent` shows its
  // picture. Testing the parked state as well makes this a no-op on frames where nothing changes.
  const bool inPlace = open_ && p >= 1;
  if (inPlace && WidgetPicture::isParked(panel_)) {
    panel_->setGeometry(panelGeometry());
  } else if (!inPlace && !WidgetPicture::isParked(panel_)) {
    // Sized before it is parked, so that the picture matches the rectangle it is drawn into.
    panel_->resize(panelGeometry().size());
    WidgetPicture::park(panel_);
  }
  if (!open_ && p <= 0) {
    // Hiding also makes later calls return at the top, so the focus is handed back once per
    // closing.
    hide();
    if (focusBefore_) {
      focusBefore_->setFocus(Qt::PopupFocusReason);
    }
  }
  // Every frame of the app passes here: the presence repaints the palette while it moves.
}

void CommandPalette::mousePressEvent(QMouseEvent *event) {
  // The dimmed backdrop: a click outside the panel closes.
  if (open_ && !panelGeometry().contains(event->position().toPoint())) {
    setOpen(false);
  }
  // Taken even when nothing closes, so a press on the palette does not travel on to the parent.
  event->accept();
}

void CommandPalette::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  const double p = presence_.value();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The fade applies to the backdrop alone; opacity goes back to 1 before the panel's own motion
  // is applied.
  painter.setOpacity(p);
  painter.fillRect(rect(), Palette::surfaceOverlay.resolved(scheme));
  painter.setOpacity(1);
  const QRectF panel(panelGeometry());
  const bool drawn = WidgetPicture::isParked(panel_);
  if (drawn) {
    // On or off stage: the panel as a picture, moving and fading. Reduce motion never gets
    // here with a part-way presence, as its changes are immediate.
    PaletteIn::at(p).apply(painter, panel);
  }
  // The palette paints the shadow because a child widget cannot draw outside its own bounds. It
  // comes after the motion is applied, so shadow and picture move together, and before the
  // picture, which lies on top.
  vtoShadow(painter, panel, panelRadius, Tokens::Shadow::modal, scheme);
  if (drawn) {
    painter.drawPixmap(panel.topLeft(), WidgetPicture::take(panel_));
  }
}

} // namespace vto
