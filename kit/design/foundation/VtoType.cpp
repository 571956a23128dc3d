#include "design/foundation/VtoType.h"

#include "design/foundation/KeptPerFont.h"
#include "design/foundation/TextLine.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QResource>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <vector>

namespace vto {

namespace {

const auto fontResource = QStringLiteral(":/vto/design/InterVariable.ttf");

bool registrationAttempted = false;
QString registeredFamily;

// The line height the system gives the UI font, in multiples of its size.
constexpr double naturalLineHeight = 1.21;

QFont makeFont(const TypeSpec &type) {
  VtoFont::ensureRegistered();
  QFont font;
  if (type.mono) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  } else {
    font = QFont(VtoFont::family());
  }
  font.setPixelSize(std::max(1, int(std::lround(type.size))));
  font.setWeight(type.weight);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

} // namespace

QString VtoFont::family() {
  ensureRegistered();
  return registeredFamily.isEmpty() ? QString::fromLatin1(Tokens::Typography::family)
                                    : registeredFamily;
}

void VtoFont::ensureRegistered() {
  if (registrationAttempted) {
    return;
  }
  registrationAttempted = true; // set first: a failed attempt is never repeated
  // Given a file name, Qt reads the file into memory and keeps the copy, and the font's
  // renderer reads it once more; the resource already lies in memory, so it is handed over
  // where it lies, and nothing is copied.
  const QResource resource(fontResource);
  const QByteArray data =
      resource.compressionAlgorithm() == QResource::NoCompression
          ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                    qsizetype(resource.size()))
          : resource.uncompressedData();
  const int id = QFontDatabase::addApplicationFontFromData(data);
  if (id < 0) {
    return;
  }
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (!families.isEmpty()) {
    registeredFamily = families.first();
  }
}

const QFont &VtoType::display() {
  static const QFont font = makeFont(Tokens::Typography::display);
  return font;
}
const QFont &VtoType::title() {
  static const QFont font = makeFont(Tokens::Typography::title);
  return font;
}
const QFont &VtoType::heading() {
  static const QFont font = makeFont(Tokens::Typography::heading);
  return font;
}
const QFont &VtoType::body() {
  static const QFont font = makeFont(Tokens::Typography::body);
  return font;
}
const QFont &VtoType::bodyStrong() {
  static const QFont font = makeFont(Tokens::Typography::bodyStrong);
  return font;
}
const QFont &VtoType::small() {
  static const QFont font = makeFont(Tokens::Typography::small);
  return font;
}
const QFont &VtoType::caption() {
  static const QFont font = makeFont(Tokens::Typography::caption);
  return font;
}
const QFont &VtoType::label() {
  static const QFont font = makeFont(Tokens::Typography::label);
  return font;
}
const QFont &VtoType::overline() {
  static const QFont font = makeFont(Tokens::Typography::overline);
  return font;
}
const QFont &VtoType::mono() {
  static const QFont font = makeFont(Tokens::Typography::mono);
  return font;
}

QFont VtoType::inter(double size, QFont::Weight weight) {
  return makeFont(TypeSpec{size, size * naturalLineHeight, weight, 0, false, false});
}

QFont VtoType::font(const TypeSpec &type) {
  return makeFont(type);
}

namespace {

// Bumped whenever the fonts on the system change (an application font added, say), which may
// change what a style's font resolves to.
std::atomic<unsigned> fontsChanged{0};

void watchFonts() {
  // Watched from the application's thread, once per application.
  static QPointer<QGuiApplication> watched;
  if (qGuiApp == nullptr || watched == qGuiApp || QThread::currentThread() != qGuiApp->thread()) {
    return;
  }
  watched = qGuiApp;
  QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp,
                   [] { fontsChanged.fetch_add(1, std::memory_order_relaxed); });
  fontsChanged.fetch_add(1, std::memory_order_relaxed);
}

// A style's font and the height of one of its lines. Every text asks for its style's font when
// it is measured, laid out and drawn, and building a font and looking up its metrics is dear
// next to a small text's drawing; a screen has a handful of styles. Kept per thread, as fonts
// belong to the thread that uses them.
struct Styled {
  TypeSpec type;
  QFont font;
  double natural = 0;
};

const Styled &styled(const TypeSpec &type) {
  watchFonts();
  thread_local std::vector<Styled> kept;
  thread_local unsigned keptFor = 0;
  const unsigned now = fontsChanged.load(std::memory_order_relaxed);
  if (keptFor != now) {
    kept.clear();
    keptFor = now;
  }
  const auto found = std::ranges::find(kept, type, &Styled::type);
  if (found != kept.end()) {
    return *found;
  }
  if (kept.size() >= 64) {
    kept.clear(); // a runaway of styles made on the fly
  }
  QFont font = makeFont(type);
  if (type.tracking != 0) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, type.tracking);
  }
  if (type.uppercase) {
    font.setCapitalization(QFont::AllUppercase);
  }
  const double natural = QFontMetricsF(font).height();
  return kept.emplace_back(Styled{type, std::move(font), natural});
}

} // namespace

QFont VtoTextStyle::font() const {
  return styled(type).font;
}

double VtoTextStyle::lineSpacing() const {
  return std::max(0.0, type.lineHeight - naturalLineHeight * type.size);
}

double VtoTextStyle::height(int lines) const {
  if (lines <= 0) {
    return 0;
  }
  return lines * styled(type).natural + (lines - 1) * lineSpacing();
}

QString VtoTextStyle::shown(const QString &text) const {
  return type.uppercase ? text.toUpper() : text;
}

namespace {

// Lays the text out in lines of at most `width`, with the style's spacing between lines.
struct Lines {
  QTextLayout layout;
  double height = 0;
  double width = 0;
};

// A text layout breaks lines only at the Unicode line separator and takes a line feed for a
// glyph of no width, which would run the sentences around it together.
QString withLineSeparators(const QString &text) {
  QString laid = text;
  laid.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return laid;
}

void layOut(Lines &lines, const QString &text, const QFont &font, double width, double spacing) {
  lines.layout.setText(withLineSeparators(text));
  lines.layout.setFont(font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  lines.layout.setTextOption(option);
  lines.layout.beginLayout();
  double y = 0;
  for (QTextLine line = lines.layout.createLine(); line.isValid();
       line = lines.layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height() + spacing;
    lines.width = std::max(lines.width, line.naturalTextWidth());
  }
  lines.layout.endLayout();
  lines.height = std::max(0.0, y - spacing);
}

} // namespace

QSizeF VtoTextStyle::measure(const QString &text, std::optional<double> width) const {
  const QFont styled = font();
  if (!width) {
    const QFontMetricsF metrics(styled);
    return {metrics.horizontalAdvance(text), metrics.height()};
  }
  Lines lines;
  layOut(lines, text, styled, *width, lineSpacing());
  return {lines.width, lines.height};
}

void VtoTextStyle::draw(QPainter &painter, const QRectF &rect, const QString &text,
                        ColorScheme scheme, int flags) const {
  TextLine line;
  draw(painter, rect, text, scheme, flags, line);
}

void VtoTextStyle::drawKept(QPainter &painter, const QRectF &rect, const QString &text,
                            ColorScheme scheme, int flags) const {
  draw(painter, rect, text, scheme, flags, keptLine(font(), shown(text)));
}

void VtoTextStyle::draw(QPainter &painter, const QRectF &rect, const QString &text,
                        ColorScheme scheme, int flags, TextLine &line) const {
  const QFont styled = font();
  painter.save();
  painter.setFont(styled);
  if (color) {
    painter.setPen(color->resolved(scheme));
  }
  if ((flags & Qt::TextWordWrap) == 0) {
    // Elide on the shown text: capitalisation widens letters.
    line.draw(painter, rect, shown(text), styled, flags);
    painter.restore();
    return;
  }
  Lines lines;
  layOut(lines, text, styled, rect.width(), lineSpacing());
  double top = rect.top();
  if (flags & Qt::AlignVCenter) {
    top += (rect.height() - lines.height) / 2;
  } else if (flags & Qt::AlignBottom) {
    top += rect.height() - lines.height;
  }
  for (int i = 0; i < lines.layout.lineCount(); ++i) {
    const QTextLine line = lines.layout.lineAt(i);
    double left = rect.left();
    if (flags & Qt::AlignHCenter) {
      left += (rect.width() - line.naturalTextWidth()) / 2;
    } else if (flags & Qt::AlignRight) {
      left += rect.width() - line.naturalTextWidth();
    }
    line.draw(&painter, QPointF(left, top));
  }
  painter.restore();
}

namespace {

double digitCell(const QFontMetricsF &metrics) {
  double widest = 0;
  for (char digit = '0'; digit <= '9'; ++digit) {
    widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
  }
  return widest;
}

} // namespace

double keptAdvance(const QFont &font, const QString &text) {
  static KeptPerFont<double> kept;
  return kept.get(font, text, [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

double TabularText::width(const QFont &font, const QString &text) {
  static KeptPerFont<double> kept;
  return kept.get(font, text, [&] {
    const QFontMetricsF metrics(font);
    const double cell = digitCell(metrics);
    double total = 0;
    for (const QChar ch : text) {
      total += ch.isDigit() ? cell : metrics.horizontalAdvance(ch);
    }
    return total;
  });
}

void TabularText::draw(QPainter &painter, const QPointF &baseline, const QFont &font,
                       const QString &text) {
  // A column of figures repeats a few texts: each one's glyphs and places are found once per
  // font. Each character is laid out on its own, so shaping has nothing to join or kern:
  // scripts that need it are still shaped, the rest skip the cost of it. Its glyphs are those
  // drawText draws for it alone, at the place drawText would draw it, so the pixels are the same.
  static KeptPerFont<std::vector<QGlyphRun>> kept;
  const std::vector<QGlyphRun> &runs = kept.get(font, text, [&] {
    const QFontMetricsF metrics(font);
    const double cell = digitCell(metrics);
    QFont single = font;
    single.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    std::vector<QGlyphRun> placed;
    double x = 0;
    for (const QChar ch : text) {
      const double advance = metrics.horizontalAdvance(ch);
      const double left = ch.isDigit() ? x + (cell - advance) / 2 : x;
      QTextLayout layout(QString(ch), single);
      layout.beginLayout();
      QTextLine line = layout.createLine();
      layout.endLayout();
      if (line.isValid()) {
        // The layout's glyphs stand on its first line's baseline.
        const QPointF shift(left, -line.ascent());
        for (QGlyphRun run : layout.glyphRuns()) {
          QList<QPointF> positions = run.positions();
          for (QPointF &position : positions) {
            position += shift;
          }
          run.setPositions(positions);
          placed.push_back(std::move(run));
        }
      }
      x += ch.isDigit() ? cell : advance;
    }
    return placed;
  });
  for (const QGlyphRun &run : runs) {
    painter.drawGlyphRun(baseline, run);
  }
}

} // namespace vto
