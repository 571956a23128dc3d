/*
 * Turns a company's research record into a column of read-only cards. setCompany keeps a copy of
 * the record and calls rebuild, which deletes the old cards and runs the add functions in display
 * order. Those build a content widget and hand it to addCard, and some return first when they have
 * nothing to show. The blog card also leaves pointers to its column, button and row, through which
 * showAllArticles later appends the held-back articles without a rebuild. The pointers live no
 * longer than the cards, so rebuild clears them before it deletes anything.
 */
#include "settings/company/CompanyFindings.h"

#include "settings/company/CompanyArticles.h"
#include "settings/company/CompanyFindingsRules.h"
#include "settings/company/CompanyLink.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double findingsPadding = 24;
constexpr int findingsCardSpacing = 20;
constexpr int findingsLabelWidth = 130;

// Absent and empty count alike as nothing to show, and a caller may dereference the optional once
// this has returned true.
bool findingsPresent(const std::optional<QString> &text) {
  return text && !text->isEmpty();
}

bool findingsPresent(const std::optional<QList<QString>> &list) {
  return list && !list->isEmpty();
}

// The widget starts without a parent, so its caller has to pass it on, here through addCard.
// Functions that may show nothing decide so before they call this; a return after it would leak
// the widget.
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

// The row has no parent until a caller adds it to another layout. Widgets put into it before that
// are given their parent when the row joins a layout that is set on a widget.
QHBoxLayout *findingsRow(int spacing) {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  return row;
}

// The fixed label width lines the values up from row to row: each value starts 130 + 12 = 142
// pixels from the left, and the stretch of 1 gives it the rest of the width. Both parts are held
// to the top, so a label stays beside the first line of a tall value.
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

} // namespace

CompanyFindings::CompanyFindings(QWidget *parent) : QWidget(parent) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(findingsCardSpacing);
  // Hidden explicitly, so that showing the parent does not show an empty column; only the
  // setVisible call in rebuild brings it up.
  hide();
}

CompanyFindings::~CompanyFindings() = default;

void CompanyFindings::setCompany(const CompanyProfile &company) {
  // research_ starts out empty and so equals the record of a company without research; shown_ lets
  // the first call through all the same. allArticles_ is not reset here: research that arrives
  // after "Show all" is built with its blog open.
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
  // Set before the branch below, because addBlogCard reads it when the rebuild path is taken.
  // Nothing sets it back, so the blog stays open for the life of the widget.
  allArticles_ = true;
  // Without a button there is no row to replace: no company has been set, there is no site record,
  // or the blog holds at most firstArticles entries. A rebuild covers all of these.
  if (showAll_ == nullptr || blog_ == nullptr || !research_ || !research_->site) {
    rebuild();
    return;
  }
  // Only the held-back articles are new: they take the button's place, and the cards and
  // articles already shown stay as they are.
  // The last widget before the button that takes focus: Qt orders only those.
  QWidget *beforeButton = nullptr;
  // The focus chain is a ring, so the walk ends at the button itself if nothing else takes focus,
  // and beforeButton stays null. It has to run before the button is deleted, as deletion takes the
  // button out of the chain.
  for (QWidget *widget = showAll_->previousInFocusChain(); widget != showAll_;
       widget = widget->previousInFocusChain()) {
    if (widget->focusPolicy() != Qt::NoFocus) {
      beforeButton = widget;
      break;
    }
  }
  // removeItem detaches the row without freeing it, which leaves the row and its button to be
  // deleted here. Clearing the pointers makes showAllButton() answer null instead of a deleted
  // widget.
  blog_->removeItem(showAllRow_);
  delete showAll_;
  delete showAllRow_;
  showAll_ = nullptr;
  showAllRow_ = nullptr;
  const QList<CompanyProfile::Article> articles =
      research_->site->blog.value_or(QList<CompanyProfile::Article>());
  // Continues where the block built by addBlogCard ends. With 45 articles that one was made for 0
  // to 20 and this one for 20 to 45, the end not included.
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
  // Needs `more` to be in the card already, since setTabOrder works only between widgets of one
  // window. If no focusable widget was found before the button, or no new title is a link, the
  // order is left as it is.
  if (beforeButton != nullptr && firstLink != nullptr) {
    // The focus policy and the proxy are lent for the one setTabOrder call and taken back after
    // it, so that the container does not become a tab stop of its own.
    more->setFocusPolicy(Qt::TabFocus);
    more->setFocusProxy(firstLink);
    QWidget::setTabOrder(beforeButton, more);
    more->setFocusProxy(nullptr);
    more->setFocusPolicy(Qt::NoFocus);
  }
  // Shown now rather than on the next turn of the event loop, as a child added to a shown
  // widget would be, so that the card is whole at its next layout and paint.
  more->show();
}

// Read from the child widgets rather than from a separate list, so a deleted card drops out by
// itself. The order is that in which addCard made them, which is the display order.
QList<VtoCard *> CompanyFindings::cards() const {
  return findChildren<VtoCard *>(Qt::FindDirectChildrenOnly);
}

// Takes the first text block found in a card as its title. Matching a prefix lets "Blog articles"
// find the card titled "Blog articles (45)". Null when no card matches.
VtoCard *CompanyFindings::card(const QString &titlePrefix) const {
  for (VtoCard *card : cards()) {
    const TextBlock *title = card->findChild<TextBlock *>();
    if (title != nullptr && title->text().startsWith(titlePrefix)) {
      return card;
    }
  }
  return nullptr;
}

// The card has to be a direct child of this widget, because cards(), and through it rebuild, looks
// no deeper.
VtoCard *CompanyFindings::addCard(const QString &title, QWidget *content) {
  auto *card = new VtoCard(title, std::nullopt, false, findingsPadding, content, this);
  column_->addWidget(card);
  return card;
}

void CompanyFindings::rebuild() {
  showAll_ = nullptr;
  showAllRow_ = nullptr;
  blog_ = nullptr;
  // Deleted at once rather than later, so that cards() never mixes old cards with new ones. This
  // must therefore not run inside a signal sent by a widget in one of the cards.
  for (VtoCard *card : cards()) {
    delete card;
  }
  const bool hasSite = research_ && research_->site;
  setVisible(hasSite);
  if (!hasSite) {
    return;
  }
  const CompanyProfile::Site &site = *research_->site;
  // The AI part may be absent while the site is there; the socials, blog and website cards are
  // then built alone. Both references point into research_, which must not be replaced until the
  // cards are done.
  const std::optional<CompanyProfile::AI> &ai = research_->ai;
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
  // One array serves both the test for content and the rows, so the two cannot drift apart. An AI
  // record with nothing but `icp` still gives a card, with the single row "Who they sell to".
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

void CompanyFindings::addBulletCard(const QString &title,
                                    const std::optional<QList<QString>> &items) {
  if (!findingsPresent(items)) {
    return;
  }
  QVBoxLayout *column = nullptr;
  QWidget *content = findingsColumn(8, &column);
  for (const QString &item : *items) {
    // Bullet and item sit side by side with the stretch on the item, so an item of several lines
    // stays clear of the bullet's column.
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
  // An empty result still gives a card, with a line that says so, unlike the bullet cards, which
  // are left out.
  const QList<CompanyProfile::Social> socials = CompanyFindingsRules::mergedSocials(research);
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
      head->addWidget(
          CompanyLink::orText(CompanyFindingsRules::shortAddress(*social.url), social.url), 0,
          Qt::AlignVCenter);
    }
    if (findingsPresent(social.followers)) {
      head->addWidget(
          findingsText(*social.followers + QStringLiteral(" followers"), Palette::textMuted), 0,
          Qt::AlignVCenter);
    }
    // Takes up the spare width, which keeps name, address and follower count together at the left.
    head->addStretch(1);
    block->addLayout(head);
    if (findingsPresent(social.activity)) {
      block->addWidget(findingsText(*social.activity, Palette::textSecondary));
    }
    for (const CompanyProfile::Post &post :
         social.recentPosts.value_or(QList<CompanyProfile::Post>())) {
      QHBoxLayout *row = findingsRow(4);
      // A post without a date gets no date block, so its summary starts at the left edge instead
      // of after a lone dot.
      if (const std::optional<QString> date = CompanyFindingsRules::dateText(post.date)) {
        row->addWidget(findingsText(*date + QStringLiteral(" \u00b7"), Palette::textMuted), 0,
                       Qt::AlignTop);
      }
      row->addWidget(CompanyLink::orText(post.summary.value_or(QString()), post.url), 1,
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
  // The column goes into the member blog_ rather than a local, as showAllArticles adds to it
  // later.
  QWidget *content = findingsColumn(12, &blog_);
  if (count == 0) {
    blog_->addWidget(
        findingsText(QStringLiteral("No blog articles found on the website."), Palette::textMuted));
  }
  // With 45 articles, 20 are shown and the button reads "Show all 45". With 20 or fewer, or once
  // allArticles_ is set, shown equals count and no button is made.
  const qsizetype shown = allArticles_ || count <= firstArticles ? count : firstArticles;
  if (shown > 0) {
    blog_->addWidget(new CompanyArticles(articles, 0, shown));
  }
  if (shown < count) {
    showAll_ = new VtoButton(QStringLiteral("Show all ") + QString::number(count), std::nullopt,
                             ButtonVariant::secondary, ButtonSize::sm);
    showAllRow_ = findingsRow(0);
    showAllRow_->addWidget(showAll_);
    showAllRow_->addStretch(1);
    blog_->addLayout(showAllRow_);
    // Queued because showAllArticles deletes the button: a direct call would destroy it while it
    // is still sending clicked.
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
        CompanyLink::orText(CompanyFindingsRules::shortAddress(*site.url), site.url)));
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
    // A page title that only repeats the site's would not tell the pages apart, so such a page is
    // labelled with its short address, as is a page without a title.
    const bool ownTitle =
        findingsPresent(page.title) && (!findingsPresent(site.title) || *page.title != *site.title);
    const QString label =
        ownTitle ? *page.title : CompanyFindingsRules::shortAddress(page.url.value_or(QString()));
    block->addWidget(CompanyLink::orText(label, page.url));
    if (findingsPresent(page.description)) {
      block->addWidget(findingsText(*page.description, Palette::textSecondary));
    }
    column->addLayout(block);
  }
  addCard(QStringLiteral("Website"), content);
}

void CompanyFindings::addSourcesCard(const QList<QString> &sources) {
  QVBoxLayout *column = nullptr;
  QWidget *content = findingsColumn(4, &column);
  // The text is shortened for reading only; the link keeps the full address.
  for (const QString &source : sources) {
    column->addWidget(CompanyLink::orText(CompanyFindingsRules::shortAddress(source), source));
  }
  addCard(QStringLiteral("Sources"), content);
}

} // namespace vto
