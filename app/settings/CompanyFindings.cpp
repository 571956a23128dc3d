/*
 * Turns a company's research into a column of titled cards and hides itself when the research
 * holds no site. setCompany() keeps the research and calls rebuild(), which deletes the old cards
 * and adds new ones in a fixed order; equal research is skipped. Articles get a widget that
 * measures and places its texts by hand, so that a long blog needs little text shaping.
 * showAllArticles() extends the blog card in place through blog_, showAll_ and showAllRow_, which
 * addBlogCard() sets and rebuild() clears.
 */
#include "settings/CompanyFindings.h"

#include "settings/CompanyFindingsRules.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/foundation/Palette.h"
#include "design/foundation/TextWidth.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/ExternalLink.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double findingsPadding = 24;
constexpr int findingsCardSpacing = 20;
constexpr int findingsLabelWidth = 130;

// Absent and empty count as the same, so a caller leaves the text out in both cases.
bool findingsPresent(const std::optional<QString> &text) {
  return text && !text->isEmpty();
}

bool findingsPresent(const std::optional<QList<QString>> &list) {
  return list && !list->isEmpty();
}

// When `layout` is given it receives the column, so that the caller can add rows to it. The widget
// itself starts without a parent.
QWidget *findingsColumn(int spacing, QVBoxLayout **layout = nullptr) {
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  if (layout != nullptr) {
    *layout = column;
  }
  return content;
}

TextBlock *findingsText(const QString &text, const ThemedColor &color,
                        const TypeSpec &type = Tokens::Typography::small,
                        QWidget *parent = nullptr) {
  return new TextBlock(text, vtoText(type, color), true, Qt::AlignLeft | Qt::AlignTop, parent);
}

// A link for an address the opener takes; plain small text for anything else.
QWidget *findingsLinkOrText(const QString &label, const std::optional<QString> &target,
                            QWidget *parent = nullptr) {
  if (const std::optional<QUrl> url = CompanyFindingsRules::linkTarget(target)) {
    return new CompanyLink(label, *url, parent);
  }
  return findingsText(label, Palette::textPrimary, Tokens::Typography::small, parent);
}

QHBoxLayout *findingsRow(int spacing) {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  return row;
}

// The fixed label width makes the values of different rows start at the same place: 130 for the
// label and 12 of spacing, so 142 from the row's leading edge. Both sit at the top, so a value
// that wraps keeps its label beside its first line.
QHBoxLayout *findingsLabelled(const QString &label, QWidget *value) {
  QHBoxLayout *row = findingsRow(12);
  TextBlock *name = findingsText(label, Palette::textMuted);
  name->setFixedWidth(findingsLabelWidth);
  row->addWidget(name, 0, Qt::AlignTop);
  row->addWidget(value, 1, Qt::AlignTop);
  return row;
}

QHBoxLayout *findingsLabelRow(const QString &label, const QString &value) {
  return findingsLabelled(label, findingsText(value, Palette::textPrimary));
}

constexpr int articleSpacing = 12;
constexpr int articleLineSpacing = 2;
constexpr int articleHeadSpacing = 8;

// Stands in for an article's title or date in a scratch row: a row too narrow for both shares
// the shortfall out as the box layout of the two texts would (each may shrink to nothing and
// never grows).
class ArticleSlot final : public QLayoutItem {
public:
  ArticleSlot(int width, int height) : QLayoutItem(Qt::AlignVCenter), size_(width, height) {}

  QSize sizeHint() const override { return size_; }
  // Zero width lets the layout squeeze the slot as far as it must, while the height stays at one
  // line.
  QSize minimumSize() const override { return {0, size_.height()}; }
  QSize maximumSize() const override { return {QWIDGETSIZE_MAX, QLAYOUTSIZE_MAX}; }
  Qt::Orientations expandingDirections() const override { return {}; }
  // A box layout leaves out items that call themselves empty, so the slot has to deny it to be
  // given a place.
  bool isEmpty() const override { return false; }
  // The layout reports its result here, and head() reads it back through geometry().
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
  // Rounded up, so that a text needing 80.2 asks for 81 and is not taken to fit in 80.
  return int(std::ceil(TextWidth::fitting(font, text)));
}

} // namespace

CompanyLink::CompanyLink(const QString &label, QUrl target, QWidget *parent)
    : QWidget(parent), target_(std::move(target)) {
  // The text fills the link; a blog opened whole holds a thousand links, so it is placed on
  // resize rather than by a layout of its own.
  text_ = new TextBlock(label, vtoText(Tokens::Typography::small, Palette::brand), true,
                        Qt::AlignLeft | Qt::AlignTop, this);
  // The text covers the whole link; without this it would be the target of the clicks that
  // mouseReleaseEvent() waits for.
  text_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Tab reaches the link, which showAllArticles() relies on when it puts new links into the tab
  // order.
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(label);
  applyPointer(this, VtoCursor::link);
}

QString CompanyLink::label() const {
  return text_->text();
}

bool CompanyLink::open() const {
  return openExternalLink(target_);
}

int CompanyLink::heightForWidth(int width) const {
  return text_->heightForWidth(width);
}

QSize CompanyLink::sizeHint() const {
  return text_->sizeHint();
}

QSize CompanyLink::minimumSizeHint() const {
  return text_->minimumSizeHint();
}

void CompanyLink::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  text_->setGeometry(rect());
}

// Only a left button let go inside the link opens it, so pressing, dragging off and letting go
// does nothing.
void CompanyLink::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    open();
  }
  QWidget::mouseReleaseEvent(event);
}

// The keys that open the link stop here; others go to the base class, which lets them travel on to
// the parent.
void CompanyLink::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Space) {
    open();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Takes the articles from `from` up to but not including `to`; both must lie within the list, as
// at() does not accept an index outside it. The texts become direct children with no layout, and
// place() positions them later. The room of a text is worked out once here and reused for each
// width that is measured.
CompanyArticles::CompanyArticles(const QList<CompanyProfile::Article> &articles, qsizetype from,
                                 qsizetype to, QWidget *parent)
    : QWidget(parent) {
  // Titles, dates and descriptions are all small text: one font and one line height.
  const VtoTextStyle style = vtoText(Tokens::Typography::small);
  const QFont font = style.font();
  // Rounded up to whole pixels; the heights in this class build on it as the least height of a
  // text.
  lineHeight_ = int(std::ceil(style.height()));
  rows_.reserve(to - from);
  for (qsizetype i = from; i < to; ++i) {
    const CompanyProfile::Article &article = articles.at(i);
    Row row;
    const QString title = article.title.value_or(QString());
    row.title = findingsLinkOrText(title, article.url, this);
    row.titleRoom = articleRoom(font, title);
    if (const std::optional<QString> date = CompanyFindingsRules::dateText(article.date)) {
      row.date = findingsText(*date, Palette::textMuted, Tokens::Typography::small, this);
      row.dateRoom = articleRoom(font, *date);
    }
    if (findingsPresent(article.description)) {
      row.description = findingsText(*article.description, Palette::textSecondary,
                                     Tokens::Typography::small, this);
      row.descriptionRoom = articleRoom(font, *article.description);
    }
    rows_.append(row);
  }
}

// Gives the places of a title and its date with the row's own top as zero; place() moves them down
// to where the row stands. When both fit they keep the widths they ask for: a title of 120 and a
// date of 60 need 120 + 8 + 60 = 188, so at width 200 the date starts at 128. At width 150 the
// scratch layout shares out the shortfall.
CompanyArticles::Head CompanyArticles::head(const Row &row, int width) const {
  const int titleHint = row.title->sizeHint().width();
  const int dateHint = row.date != nullptr ? row.date->sizeHint().width() : 0;
  QRect title(0, 0, titleHint, 0);
  QRect date(titleHint + articleHeadSpacing, 0, dateHint, 0);
  if (titleHint + (row.date != nullptr ? articleHeadSpacing + dateHint : 0) > width) {
    // The scratch layout owns the slots added to it and deletes them at the end of this block, so
    // their rectangles are copied out before that.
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
    // A text with line breaks, or one squeezed below its hint, is asked for its wrapped height,
    // which still counts as at least one line.
    return oneLine && given >= hint ? lineHeight_
                                    : std::max(lineHeight_, text->heightForWidth(given));
  };
  Head out;
  title.setHeight(height(row.title, titleHint, row.titleRoom.has_value(), title.width()));
  out.height = title.height();
  if (row.date != nullptr) {
    date.setHeight(height(row.date, dateHint, row.dateRoom.has_value(), date.width()));
    out.height = std::max(out.height, date.height());
    // Centres the date in the taller of the two: beside a title 40 high, a date 20 high starts at
    // (40 - 20) / 2 = 10.
    date.moveTop((out.height - date.height()) / 2);
    out.date = date;
  }
  // The title is centred last, because the row's height is known only after the date has been
  // measured.
  title.moveTop((out.height - title.height()) / 2);
  out.title = title;
  return out;
}

// Gives the height alone, so that many rows can be measured without working out places. A title
// room of 100 and a date room of 50 need 100 + 8 + 50 = 158, which at width 200 is one line; at
// width 150 the answer comes from head().
int CompanyArticles::headHeight(const Row &row, int width) const {
  // Texts whose letters' widths fit side by side are one line each, and need no shaping: a
  // shaped line is never wider than the sum (as a wrapping TextBlock also counts on).
  if (row.titleRoom && (row.date == nullptr || row.dateRoom) &&
      *row.titleRoom + (row.date != nullptr ? articleHeadSpacing + *row.dateRoom : 0) <= width) {
    return lineHeight_;
  }
  return head(row, width).height;
}

// The row must have a description, as the slow way reads it without a check; rowHeight() and
// place() test for it first.
int CompanyArticles::descriptionHeight(const Row &row, int width) const {
  if (row.descriptionRoom && *row.descriptionRoom <= width) {
    return lineHeight_;
  }
  return std::max(lineHeight_, row.description->heightForWidth(width));
}

// With a line height of 20, a title and a description of one line each make 20 + 2 + 20 = 42.
int CompanyArticles::rowHeight(const Row &row, int width) const {
  int height = headHeight(row, width);
  if (row.description != nullptr) {
    height += articleLineSpacing + descriptionHeight(row, width);
  }
  return height;
}

// Remembers the heights for the last few widths, since layouts tend to ask for the same width
// again and again and a miss walks through all the rows. The rows are fixed once the constructor
// ends, so a remembered height does not depend on later additions.
int CompanyArticles::heightForWidth(int width) const {
  for (const Measured &measured : heights_) {
    if (measured.width == width) {
      return measured.height;
    }
  }
  int height = 0;
  for (const Row &row : rows_) {
    // The gap goes between rows and not before the first: rows of 20, 42 and 20 give 20 + 12 + 42
    // + 12 + 20 = 106. Without rows the height is 0.
    height += (height > 0 ? articleSpacing : 0) + rowHeight(row, width);
  }
  Measured &slot = heights_[nextHeight_];
  // The slots are filled in a circle, so when they are all in use a new width replaces the one
  // stored longest ago.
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
    // The head and the description are stacked, so the wider one counts: a title of 200 with a
    // date of 60 takes 200 + 8 + 60 = 268, which wins over a description of 240.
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
  // The texts may shrink to no width at all, so just the gap before a date remains. For the
  // height, two rows at a line height of 20, one of them with a description, need 42 + 12 + 20 =
  // 74.
  return {anyDate ? articleHeadSpacing : 0, height};
}

void CompanyArticles::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The places depend on the width alone, so a change of height does not measure the texts again.
  if (event->size().width() != placedWidth_) {
    place();
  }
}

// Walks down the rows with the same gaps, head() and descriptionHeight() that heightForWidth()
// builds on. The two have to change together, or the rows would no longer match the height the
// widget asks for.
void CompanyArticles::place() {
  const int width = this->width();
  placedWidth_ = width;
  const auto at = [&](QWidget *widget, const QRect &rect) {
    // Mirrors the place in a right-to-left layout: at a width of 300, a title 100 wide at x 0
    // moves to x 200. Only x is mirrored, so a bounding height of 1 is enough.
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

CompanyFindings::CompanyFindings(QWidget *parent) : QWidget(parent) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(findingsCardSpacing);
  // Stays hidden until rebuild() finds research with a site.
  hide();
}

CompanyFindings::~CompanyFindings() = default;

void CompanyFindings::setCompany(const CompanyProfile &company) {
  // shown_ lets the first call through even when its research equals the initial empty value.
  // After that, equal research keeps the cards as they are. allArticles_ is not reset here, so a
  // blog opened whole stays whole when new research arrives.
  if (shown_ && research_ == company.research) {
    return;
  }
  shown_ = true;
  research_ = company.research;
  rebuild();
}

void CompanyFindings::showAllArticles() {
  if (allArticles_) {
    return;
  }
  allArticles_ = true;
  // Without a button and a blog card there is nothing to extend. The flag is already set, so this
  // rebuild, or a later one, shows the blog whole.
  if (showAll_ == nullptr || blog_ == nullptr || !research_ || !research_->site) {
    rebuild();
    return;
  }
  // Only the held-back articles are new: they take the button's place, and the cards and
  // articles already shown stay as they are.
  // The last widget before the button that takes focus: Qt orders only those.
  QWidget *beforeButton = nullptr;
  // The focus chain is a ring, so the walk ends at the button itself when no other widget takes
  // focus; beforeButton then stays null and the tab order is left alone.
  for (QWidget *widget = showAll_->previousInFocusChain(); widget != showAll_;
       widget = widget->previousInFocusChain()) {
    if (widget->focusPolicy() != Qt::NoFocus) {
      beforeButton = widget;
      break;
    }
  }
  // Taking the row out of the column does not delete it, so the button and the row are deleted by
  // hand, and their pointers are cleared so that a later call cannot use them.
  blog_->removeItem(showAllRow_);
  delete showAll_;
  delete showAllRow_;
  showAll_ = nullptr;
  showAllRow_ = nullptr;
  const QList<CompanyProfile::Article> articles =
      research_->site->blog.value_or(QList<CompanyProfile::Article>());
  // Starts where the articles of addBlogCard() stopped, so none is shown twice or left out.
  auto *more = new CompanyArticles(articles, firstArticles, articles.size());
  // At the width of the articles above it, so that its texts are placed once, at their own
  // width; a card not yet laid out gives the width when it is.
  if (QLayoutItem *shown = blog_->itemAt(0);
      shown != nullptr && shown->widget() != nullptr && shown->widget()->isVisible()) {
    more->resize(shown->widget()->width(), more->height());
  }
  blog_->addWidget(more);
  // Tab reaches the new links where the button stood, not after the cards below. They move
  // as one block, as a compound widget's children do behind the proxy that takes its focus;
  // the block keeps its place once the proxy is gone.
  auto *firstLink = more->findChild<CompanyLink *>(QString(), Qt::FindDirectChildrenOnly);
  if (beforeButton != nullptr && firstLink != nullptr) {
    more->setFocusPolicy(Qt::TabFocus);
    more->setFocusProxy(firstLink);
    QWidget::setTabOrder(beforeButton, more);
    // The proxy and the focus policy serve only the call to setTabOrder(). Left in place, the
    // block would be a tab stop of its own besides its links.
    more->setFocusProxy(nullptr);
    more->setFocusPolicy(Qt::NoFocus);
  }
  // Shown now rather than on the next turn of the event loop, as a child added to a shown
  // widget would be, so that the card is whole at its next layout and paint.
  more->show();
}

QList<VtoCard *> CompanyFindings::cards() const {
  // Looks at direct children only, which is why addCard() makes this widget the parent of the
  // card. The list is a copy, so rebuild() can delete the cards while it goes through it.
  return findChildren<VtoCard *>(Qt::FindDirectChildrenOnly);
}

// Takes the first TextBlock found in a card for its title. Matching by prefix finds a card whose
// title carries a count: "Blog articles" matches "Blog articles (12)". Gives null when no title
// matches.
VtoCard *CompanyFindings::card(const QString &titlePrefix) const {
  for (VtoCard *card : cards()) {
    const TextBlock *title = card->findChild<TextBlock *>();
    if (title != nullptr && title->text().startsWith(titlePrefix)) {
      return card;
    }
  }
  return nullptr;
}

VtoCard *CompanyFindings::addCard(const QString &title, QWidget *content) {
  auto *card = new VtoCard(title, std::nullopt, false, findingsPadding, content, this);
  column_->addWidget(card);
  return card;
}

void CompanyFindings::rebuild() {
  // These point into the blog card, so they are cleared before the cards go. addBlogCard() sets
  // them again if it runs.
  showAll_ = nullptr;
  showAllRow_ = nullptr;
  blog_ = nullptr;
  for (VtoCard *card : cards()) {
    // Deleted at once rather than later, so that neither the column nor cards() still holds an old
    // card when the new ones are added.
    delete card;
  }
  const bool hasSite = research_ && research_->site;
  setVisible(hasSite);
  // Findings from `ai` are not shown without a site, even if the research has them.
  if (!hasSite) {
    return;
  }
  const CompanyProfile::Site &site = *research_->site;
  const std::optional<CompanyProfile::AI> &ai = research_->ai;
  // The cards based on `ai` stand between those of the site, so the order of these calls is the
  // order on the page.
  if (ai) {
    addSummaryCard(*ai);
    addBulletCard(QStringLiteral("Marketing angles"), ai->marketing);
  }
  addSocialsCard(*research_);
  addBlogCard(site);
  if (ai) {
    addBulletCard(QStringLiteral("Recurring themes"), ai->themes);
    addBulletCard(QStringLiteral("Proof"), ai->proof);
  }
  addWebsiteCard(site);
  if (ai && findingsPresent(ai->sources)) {
    addSourcesCard(*ai->sources);
  }
}

void CompanyFindings::addSummaryCard(const CompanyProfile::AI &ai) {
  const std::pair<QString, std::optional<QString>> facts[] = {
      {QStringLiteral("What they sell"), ai.offer},
      {QStringLiteral("Who they sell to"), ai.icp},
      {QStringLiteral("Positioning"), ai.positioning},
      {QStringLiteral("Tone of voice"), ai.voice},
  };
  bool anyFact = false;
  for (const auto &fact : facts) {
    anyFact = anyFact || findingsPresent(fact.second);
  }
  // One filled fact is enough for the card, with or without a summary. When all five texts are
  // absent or empty there is no card, and this is settled before any widget is made.
  if (!findingsPresent(ai.summary) && !anyFact) {
    return;
  }
  QVBoxLayout *column = nullptr;
  QWidget *content = findingsColumn(12, &column);
  if (findingsPresent(ai.summary)) {
    column->addWidget(findingsText(*ai.summary, Palette::textPrimary, Tokens::Typography::body));
  }
  for (const auto &fact : facts) {
    if (findingsPresent(fact.second)) {
      column->addLayout(findingsLabelRow(fact.first, *fact.second));
    }
  }
  addCard(QStringLiteral("Company summary"), content);
}

// An absent or empty list adds no card, so rebuild() passes its lists on unchecked.
void CompanyFindings::addBulletCard(const QString &title,
                                    const std::optional<QList<QString>> &items) {
  if (!findingsPresent(items)) {
    return;
  }
  QVBoxLayout *column = nullptr;
  QWidget *content = findingsColumn(8, &column);
  for (const QString &item : *items) {
    // The bullet has a place of its own in the row, so the further lines of a wrapped text line up
    // under its first line and not under the bullet.
    QHBoxLayout *row = findingsRow(8);
    row->addWidget(new TextBlock(QStringLiteral("\u2022"),
                                 vtoText(Tokens::Typography::small, Palette::textHint), false,
                                 Qt::AlignLeft | Qt::AlignTop),
                   0, Qt::AlignTop);
    row->addWidget(findingsText(item, Palette::textPrimary), 1, Qt::AlignTop);
    column->addLayout(row);
  }
  addCard(title, content);
}

void CompanyFindings::addSocialsCard(const CompanyProfile::Research &research) {
  QVBoxLayout *column = nullptr;
  QWidget *content = findingsColumn(16, &column);
  const QList<CompanyProfile::Social> socials = CompanyFindingsRules::mergedSocials(research);
  // This card is added even without profiles, with a note in place of the list.
  if (socials.isEmpty()) {
    column->addWidget(
        findingsText(QStringLiteral("No social profiles found yet."), Palette::textMuted));
  }
  for (const CompanyProfile::Social &social : socials) {
    auto *block = new QVBoxLayout;
    block->setSpacing(4);
    QHBoxLayout *head = findingsRow(8);
    head->addWidget(new TextBlock(social.network.value_or(QString()),
                                  vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                  false, Qt::AlignLeft | Qt::AlignVCenter),
                    0, Qt::AlignVCenter);
    if (findingsPresent(social.url)) {
      // The label is the shortened address, while the link gets the full one as its target.
      head->addWidget(
          findingsLinkOrText(CompanyFindingsRules::shortAddress(*social.url), social.url), 0,
          Qt::AlignVCenter);
    }
    if (findingsPresent(social.followers)) {
      head->addWidget(
          findingsText(*social.followers + QStringLiteral(" followers"), Palette::textMuted), 0,
          Qt::AlignVCenter);
    }
    // Takes up the spare width, so that the name, address and followers stay together at the
    // leading edge.
    head->addStretch(1);
    block->addLayout(head);
    if (findingsPresent(social.activity)) {
      block->addWidget(findingsText(*social.activity, Palette::textSecondary));
    }
    for (const CompanyProfile::Post &post :
         social.recentPosts.value_or(QList<CompanyProfile::Post>())) {
      QHBoxLayout *row = findingsRow(4);
      // A post whose date gives no text starts with its summary, without a stray dot in front.
      if (const std::optional<QString> date = CompanyFindingsRules::dateText(post.date)) {
        row->addWidget(findingsText(*date + QStringLiteral(" \u00b7"), Palette::textMuted), 0,
                       Qt::AlignTop);
      }
      row->addWidget(findingsLinkOrText(post.summary.value_or(QString()), post.url), 1,
                     Qt::AlignTop);
      block->addLayout(row);
    }
    column->addLayout(block);
  }
  addCard(QStringLiteral("Social profiles"), content);
}

void CompanyFindings::addBlogCard(const CompanyProfile::Site &site) {
  const QList<CompanyProfile::Article> articles =
      site.blog.value_or(QList<CompanyProfile::Article>());
  const qsizetype count = articles.size();
  // blog_ receives the card's column and keeps it, so that showAllArticles() can add the rest to
  // the same card.
  QWidget *content = findingsColumn(12, &blog_);
  if (count == 0) {
    blog_->addWidget(
        findingsText(QStringLiteral("No blog articles found on the website."), Palette::textMuted));
  }
  // A blog of exactly firstArticles articles is shown whole and gets no button. Once allArticles_
  // is set, a rebuild shows the full list as well.
  const qsizetype shown = allArticles_ || count <= firstArticles ? count : firstArticles;
  if (shown > 0) {
    blog_->addWidget(new CompanyArticles(articles, 0, shown));
  }
  if (shown < count) {
    // The label names the full count and not the number held back: a list of 250 cut short reads
    // "Show all 250".
    showAll_ = new VtoButton(QStringLiteral("Show all ") + QString::number(count), std::nullopt,
                             ButtonVariant::secondary, ButtonSize::sm);
    showAllRow_ = findingsRow(0);
    showAllRow_->addWidget(showAll_);
    // The stretch takes the rest of the row, so the button is not drawn out to the card's width.
    showAllRow_->addStretch(1);
    blog_->addLayout(showAllRow_);
    // Queued, because showAllArticles() deletes the button: a direct call would destroy it while
    // it is still sending its own signal.
    connect(showAll_, &VtoButton::clicked, this, &CompanyFindings::showAllArticles,
            Qt::QueuedConnection);
  }
  addCard(count == 0
              ? QStringLiteral("Blog articles")
              : QStringLiteral("Blog articles (") + QString::number(count) + QStringLiteral(")"),
          content);
}

void CompanyFindings::addWebsiteCard(const CompanyProfile::Site &site) {
  QVBoxLayout *column = nullptr;
  QWidget *content = findingsColumn(12, &column);
  if (site.url) {
    column->addLayout(findingsLabelled(
        QStringLiteral("Address"),
        findingsLinkOrText(CompanyFindingsRules::shortAddress(*site.url), site.url)));
  }
  if (findingsPresent(site.title)) {
    column->addLayout(findingsLabelRow(QStringLiteral("Title"), *site.title));
  }
  if (findingsPresent(site.headline)) {
    column->addLayout(findingsLabelRow(QStringLiteral("Headline"), *site.headline));
  }
  if (findingsPresent(site.description)) {
    column->addLayout(findingsLabelRow(QStringLiteral("Description"), *site.description));
  }
  for (const CompanyProfile::Page &page : site.pages.value_or(QList<CompanyProfile::Page>())) {
    auto *block = new QVBoxLayout;
    block->setSpacing(2);
    // A page that repeats the site's title is labelled with its address, so that such pages can be
    // told apart. With a site titled "Bakery", a page titled "Bakery" shows its address and one
    // titled "Prices" shows "Prices". A page without a title shows its address too.
    const bool ownTitle =
        findingsPresent(page.title) && (!findingsPresent(site.title) || *page.title != *site.title);
    const QString label =
        ownTitle ? *page.title : CompanyFindingsRules::shortAddress(page.url.value_or(QString()));
    block->addWidget(findingsLinkOrText(label, page.url));
    if (findingsPresent(page.description)) {
      block->addWidget(findingsText(*page.description, Palette::textSecondary));
    }
    column->addLayout(block);
  }
  addCard(QStringLiteral("Website"), content);
}

// rebuild() calls this only with a list that has entries, so the card needs no note for an empty
// one. The whole source string is the link's target, and its label is the shortened form.
void CompanyFindings::addSourcesCard(const QList<QString> &sources) {
  QVBoxLayout *column = nullptr;
  QWidget *content = findingsColumn(4, &column);
  for (const QString &source : sources) {
    column->addWidget(findingsLinkOrText(CompanyFindingsRules::shortAddress(source), source));
  }
  addCard(QStringLiteral("Sources"), content);
}

} // namespace vto
