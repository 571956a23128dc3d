#include "settings/company/CompanyArticles.h"

#include "settings/company/CompanyFindingsRules.h"
#include "settings/company/CompanyLink.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/TextWidth.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr int articleSpacing = 12;
constexpr int articleLineSpacing = 2;
constexpr int articleHeadSpacing = 8;

TextBlock *articleText(const QString &text, const ThemedColor &color, QWidget *parent) {
  return new TextBlock(text, vtoText(Tokens::Typography::small, color), true,
                       Qt::AlignLeft | Qt::AlignTop, parent);
}

// Stands in for an article's title or date in a scratch row: a row too narrow for both shares
// the shortfall out as the box layout of the two texts would (each may shrink to nothing and
// never grows).
class ArticleSlot final : public QLayoutItem {
public:
  ArticleSlot(int width, int height) : QLayoutItem(Qt::AlignVCenter), size_(width, height) {}

  QSize sizeHint() const override { return size_; }
  QSize minimumSize() const override { return {0, size_.height()}; }
  QSize maximumSize() const override { return {QWIDGETSIZE_MAX, QLAYOUTSIZE_MAX}; }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool isEmpty() const override { return false; }
  void setGeometry(const QRect &rect) override { rect_ = rect; }
  QRect geometry() const override { return rect_; }

private:
  QSize size_;
  QRect rect_;
};

// The room a small text asks for on one line without shaping it; none for a text that breaks
// its line, whose height only a layout tells.
std::optional<int> articleRoom(const QFont &font, const QString &text) {
  const auto breaks = [](QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
  };
  if (std::any_of(text.cbegin(), text.cend(), breaks)) {
    return std::nullopt;
  }
  return int(std::ceil(TextWidth::fitting(font, text)));
}

} // namespace

CompanyArticles::CompanyArticles(const QList<CompanyProfile::Article> &articles, qsizetype from,
                                 qsizetype to, QWidget *parent)
    : QWidget(parent) {
  // Titles, dates and descriptions are all small text: one font and one line height.
  const VtoTextStyle style = vtoText(Tokens::Typography::small);
  const QFont font = style.font();
  lineHeight_ = int(std::ceil(style.height()));
  rows_.reserve(to - from);
  for (qsizetype i = from; i < to; ++i) {
    const CompanyProfile::Article &article = articles.at(i);
    Row row;
    const QString title = article.title.value_or(QString());
    row.title = CompanyLink::orText(title, article.url, this);
    row.titleRoom = articleRoom(font, title);
    if (const std::optional<QString> date = CompanyFindingsRules::dateText(article.date)) {
      row.date = articleText(*date, Palette::textMuted, this);
      row.dateRoom = articleRoom(font, *date);
    }
    if (article.description && !article.description->isEmpty()) {
      row.description = articleText(*article.description, Palette::textSecondary, this);
      row.descriptionRoom = articleRoom(font, *article.description);
    }
    rows_.append(row);
  }
}

CompanyArticles::Head CompanyArticles::head(const Row &row, int width) const {
  const int titleHint = row.title->sizeHint().width();
  const int dateHint = row.date != nullptr ? row.date->sizeHint().width() : 0;
  QRect title(0, 0, titleHint, 0);
  QRect date(titleHint + articleHeadSpacing, 0, dateHint, 0);
  if (titleHint + (row.date != nullptr ? articleHeadSpacing + dateHint : 0) > width) {
    QHBoxLayout scratch;
    scratch.setContentsMargins(0, 0, 0, 0);
    scratch.setSpacing(articleHeadSpacing);
    auto *titleSlot = new ArticleSlot(titleHint, lineHeight_);
    scratch.addItem(titleSlot);
    ArticleSlot *dateSlot = nullptr;
    if (row.date != nullptr) {
      dateSlot = new ArticleSlot(dateHint, lineHeight_);
      scratch.addItem(dateSlot);
    }
    scratch.addStretch(1);
    scratch.setGeometry(QRect(0, 0, width, lineHeight_));
    title = titleSlot->geometry();
    if (dateSlot != nullptr) {
      date = dateSlot->geometry();
    }
  }
  // A text given the room it asks for, on a line of its own, is one line high.
  const auto height = [&](QWidget *text, int hint, bool oneLine, int given) {
    return oneLine && given >= hint ? lineHeight_
                                    : std::max(lineHeight_, text->heightForWidth(given));
  };
  Head out;
  title.setHeight(height(row.title, titleHint, row.titleRoom.has_value(), title.width()));
  out.height = title.height();
  if (row.date != nullptr) {
    date.setHeight(height(row.date, dateHint, row.dateRoom.has_value(), date.width()));
    out.height = std::max(out.height, date.height());
    date.moveTop((out.height - date.height()) / 2);
    out.date = date;
  }
  title.moveTop((out.height - title.height()) / 2);
  out.title = title;
  return out;
}

int CompanyArticles::headHeight(const Row &row, int width) const {
  // Texts whose letters' widths fit side by side are one line each, and need no shaping: a
  // shaped line is never wider than the sum (as a wrapping TextBlock also counts on).
  if (row.titleRoom && (row.date == nullptr || row.dateRoom) &&
      *row.titleRoom + (row.date != nullptr ? articleHeadSpacing + *row.dateRoom : 0) <= width) {
    return lineHeight_;
  }
  return head(row, width).height;
}

int CompanyArticles::descriptionHeight(const Row &row, int width) const {
  if (row.descriptionRoom && *row.descriptionRoom <= width) {
    return lineHeight_;
  }
  return std::max(lineHeight_, row.description->heightForWidth(width));
}

int CompanyArticles::rowHeight(const Row &row, int width) const {
  int height = headHeight(row, width);
  if (row.description != nullptr) {
    height += articleLineSpacing + descriptionHeight(row, width);
  }
  return height;
}

int CompanyArticles::heightForWidth(int width) const {
  for (const Measured &measured : heights_) {
    if (measured.width == width) {
      return measured.height;
    }
  }
  int height = 0;
  for (const Row &row : rows_) {
    height += (height > 0 ? articleSpacing : 0) + rowHeight(row, width);
  }
  Measured &slot = heights_[nextHeight_];
  nextHeight_ = (nextHeight_ + 1) % heights_.size();
  slot = {width, height};
  return height;
}

QSize CompanyArticles::sizeHint() const {
  // Each text's room stands for its width: at most a pixel or two wider than shaped, and known
  // without shaping a thousand texts. The height is the one at that width.
  int width = 0;
  for (const Row &row : rows_) {
    const int title = row.titleRoom ? *row.titleRoom : row.title->sizeHint().width();
    const int date =
        row.date == nullptr
            ? 0
            : articleHeadSpacing + (row.dateRoom ? *row.dateRoom : row.date->sizeHint().width());
    const int description =
        row.description == nullptr
            ? 0
            : (row.descriptionRoom ? *row.descriptionRoom : row.description->sizeHint().width());
    width = std::max({width, title + date, description});
  }
  return {width, heightForWidth(width)};
}

QSize CompanyArticles::minimumSizeHint() const {
  // A title and its date keep the room between them; every text is at least a line high.
  int height = 0;
  bool anyDate = false;
  for (const Row &row : rows_) {
    anyDate = anyDate || row.date != nullptr;
    height += (height > 0 ? articleSpacing : 0) + lineHeight_ +
              (row.description != nullptr ? articleLineSpacing + lineHeight_ : 0);
  }
  return {anyDate ? articleHeadSpacing : 0, height};
}

void CompanyArticles::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (event->size().width() != placedWidth_) {
    place();
  }
}

void CompanyArticles::place() {
  const int width = this->width();
  placedWidth_ = width;
  const auto at = [&](QWidget *widget, const QRect &rect) {
    widget->setGeometry(QStyle::visualRect(layoutDirection(), QRect(0, 0, width, 1), rect));
  };
  int y = 0;
  for (const Row &row : rows_) {
    if (y > 0) {
      y += articleSpacing;
    }
    const Head head = this->head(row, width);
    at(row.title, head.title.translated(0, y));
    if (row.date != nullptr) {
      at(row.date, head.date.translated(0, y));
    }
    y += head.height;
    if (row.description != nullptr) {
      y += articleLineSpacing;
      const int height = descriptionHeight(row, width);
      at(row.description, QRect(0, y, width, height));
      y += height;
    }
  }
}

} // namespace vto
