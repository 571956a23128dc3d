/*
 * Tests the company findings from the rules up: how networks and addresses are keyed, profiles
 * merged, dates written and links accepted, then the cards a profile yields. Widget tests go
 * through show(), which wraps a piece of research in a profile and puts a new CompanyFindings in
 * `view`, so a reference from an earlier call is dead after the next. Clicked links end in
 * `opened` by way of an opener that SetUp installs and TearDown removes. The article column is
 * also measured against a copy made of box layouts, and the last test saves pictures in both
 * schemes.
 */
#include "CompanyFixture.h"

#include "settings/company/CompanyArticles.h"
#include "settings/company/CompanyFindings.h"
#include "settings/company/CompanyFindingsRules.h"
#include "settings/company/CompanyLink.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/foundation/Palette.h"
#include "overlays/images/ExternalLink.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QVBoxLayout>

#include <tuple>

#include "support/LookChecks.h"

namespace vto::test {
namespace companyfindingstest {

using Social = CompanyProfile::Social;
using Link = CompanyProfile::Link;

// Holds one findings view at a time, the opener that catches clicks, and short builders for
// profiles.
class CompanyFindingsTest : public CompanyFixture {
protected:
  void SetUp() override {
    CompanyFixture::SetUp();
    // The opener is shared by the whole process and captures this fixture, so it must not outlive
    // it. Returning true reports the link as opened while nothing leaves the test.
    ExternalLink::setOpener([this](const QUrl &url) {
      opened << url;
      return true;
    });
  }
  void TearDown() override {
    // The view goes first, while the opener and the base fixture still stand.
    view.reset();
    ExternalLink::setOpener({});
    CompanyFixture::TearDown();
  }

  // Builds a new view for each call and destroys the one before, so cards and links taken from it
  // must not be used afterwards. With nullopt the profile has a name but no research.
  CompanyFindings &show(const std::optional<CompanyProfile::Research> &research) {
    CompanyProfile profile;
    profile.name = QStringLiteral("North Labs");
    profile.research = research;
    view = std::make_unique<CompanyFindings>();
    // A set size before the profile arrives; tests that care about the height resize again.
    view->resize(800, 2000);
    view->setCompany(profile);
    return *view;
  }

  // Takes the first text block found in a card as its title, so a card must hold one and its title
  // must come first.
  static QStringList titles(const CompanyFindings &findings) {
    QStringList out;
    for (const VtoCard *card : findings.cards()) {
      out << card->findChild<TextBlock *>()->text();
    }
    return out;
  }

  // Gathers text blocks at any depth, so a test can ask whether a text is shown without knowing
  // its card.
  static QStringList texts(const QWidget *widget) {
    QStringList out;
    for (const TextBlock *block : widget->findChildren<TextBlock *>()) {
      out << block->text();
    }
    return out;
  }

  static Link link(const QString &network, const QString &url) { return {network, url}; }
  // The address has no default, so a profile without one is written out as nullopt; followers may
  // be left off.
  static Social social(const QString &network, std::optional<QString> url,
                       std::optional<QString> followers = std::nullopt) {
    Social s;
    s.network = network;
    s.url = std::move(url);
    s.followers = std::move(followers);
    return s;
  }
  // Fills both sides, the site's links and the AI's profiles, even from empty lists. An empty list
  // is still a present one, unlike a research with no site or no AI at all.
  static CompanyProfile::Research research(QList<Link> links, QList<Social> socials) {
    CompanyProfile::Research r;
    r.site = CompanyProfile::Site{};
    r.site->socials = std::move(links);
    r.ai = CompanyProfile::AI{};
    r.ai->socials = std::move(socials);
    return r;
  }

  // Owned here and replaced by show().
  std::unique_ptr<CompanyFindings> view;
  // Addresses in the order they were clicked.
  QList<QUrl> opened;
};

TEST_F(CompanyFindingsTest, NetworkAndAddressKeys) {
  using namespace CompanyFindingsRules;
  // Case is ignored and the spellings of one network share a key: "Twitter", "X" and both mixed
  // forms give "x". A trailing "Company" is dropped, and no name gives an empty key.
  const std::pair<std::optional<QString>, QString> networks[] = {
      {QStringLiteral("Twitter"), "x"},
      {QStringLiteral("X"), "x"},
      {QStringLiteral("x (Twitter)"), "x"},
      {QStringLiteral("twitter/x"), "x"},
      {QStringLiteral("LinkedIn Company"), "linkedin"},
      {std::nullopt, ""},
  };
  for (const auto &[name, key] : networks) {
    EXPECT_EQ(networkKey(name), key) << name.value_or("none").toStdString();
  }
  const std::pair<QString, QString> same[] = {
      {"https://A.com/North", "https://a.com/north"},
      {"http://a.com/x", "https://a.com/x"},
      {"https://www.a.com/x", "a.com/x"},
      {"https://m.a.com/x", "https://a.com/x"},
      {"https://a.com/x?utm=1", "https://a.com/x"},
      {"https://a.com/x#top", "https://a.com/x"},
      {"https://a.com/x/", "https://a.com/x"},
      {"", ""},
  };
  for (const auto &[a, b] : same) {
    EXPECT_EQ(addressKey(a), addressKey(b)) << a.toStdString() << " ~ " << b.toStdString();
  }
  // No address and an empty one are the same, so callers need not tell them apart.
  EXPECT_EQ(addressKey(std::nullopt), addressKey(QString()));
  // What a key keeps: the path, a scheme other than http and https, and other subdomains such as
  // "blog.". Just one slash is dropped, so "x//" becomes "x/" and still differs from "x".
  const std::pair<QString, QString> apart[] = {
      {"https://a.com/x", "https://a.com/y"},
      {"https://a.com/x//", "https://a.com/x"},
      {"ftp://a.com/x", "https://a.com/x"},
      {"https://blog.a.com", "https://a.com"},
  };
  for (const auto &[a, b] : apart) {
    EXPECT_NE(addressKey(a), addressKey(b)) << a.toStdString() << " ~ " << b.toStdString();
  }
  EXPECT_EQ(shortAddress("https://www.a.com/"), "a.com");
  EXPECT_EQ(shortAddress("HTTPS://a.com/"), "HTTPS://a.com");
  EXPECT_EQ(shortAddress("a.com/"), "a.com");
}

TEST_F(CompanyFindingsTest, SocialProfilesMerge) {
  using namespace CompanyFindingsRules;
  {
    SCOPED_TRACE("one network on each side, addresses apart");
    // Both names key to "x" and each side has one profile of that network, so they are joined
    // although the addresses differ. The site gives the name and address, the AI adds the
    // followers.
    const auto merged = mergedSocials(research({link("Twitter", "https://twitter.com/north")},
                                               {social("X", "https://x.com/northlabs", "1.2K")}));
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0].network, "Twitter");
    EXPECT_EQ(merged[0].url, "https://twitter.com/north");
    EXPECT_EQ(merged[0].followers, "1.2K");
  }
  {
    SCOPED_TRACE("two site links of one network");
    // With two site links of one network the name can't say which one the AI's profile belongs to.
    // Its address matches neither, so it becomes a third entry after the site's two.
    const auto merged = mergedSocials(research(
        {link("LinkedIn", "https://linkedin.com/a"), link("LinkedIn", "https://linkedin.com/b")},
        {social("LinkedIn", "https://linkedin.com/c", "5")}));
    ASSERT_EQ(merged.size(), 3);
    EXPECT_EQ(merged[2].url, "https://linkedin.com/c");
    // The 5 followers must not be pinned on one of the site's links by guesswork.
    EXPECT_FALSE(merged[0].followers);
  }
  {
    SCOPED_TRACE("the address matches across network names");
    const auto merged =
        mergedSocials(research({link("Instagram", "https://instagram.com/north")},
                               {social("IG", "https://www.instagram.com/north/?hl=en", "80")}));
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0].followers, "80");
    EXPECT_EQ(merged[0].network, "Instagram");
  }
  {
    SCOPED_TRACE("two AI profiles of one network and no site link");
    // Has no address but newer details, to show which fields a later profile may fill or replace.
    Social second = social("YouTube", std::nullopt, "9K");
    second.activity = QStringLiteral("Weekly videos");
    const auto merged = mergedSocials(
        research({}, {social("YouTube", "https://youtube.com/@north", "1K"), second}));
    // Profiles on the AI's side join each other too: the later followers, 9K, replace 1K and the
    // activity is added, while the missing address does not wipe out the first one.
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0].url, "https://youtube.com/@north") << "the first's address stays";
    EXPECT_EQ(merged[0].followers, "9K");
    EXPECT_EQ(merged[0].activity, "Weekly videos");
  }
}

TEST_F(CompanyFindingsTest, DatesAndLinkTargets) {
  using namespace CompanyFindingsRules;
  EXPECT_EQ(dateText(QStringLiteral("2024-03-05")), "Mar 5, 2024");
  EXPECT_EQ(dateText(QStringLiteral("2024-03-05T10:00:00Z")), "Mar 5, 2024");
  // Text that isn't a date is shown as it came rather than dropped; an empty or missing one gives
  // nothing.
  EXPECT_EQ(dateText(QStringLiteral("last week")), "last week");
  EXPECT_EQ(dateText(QString()), std::nullopt);
  EXPECT_EQ(dateText(std::nullopt), std::nullopt);
  // The same day now reads day first, so the format comes from the environment's locale and not
  // from a fixed pattern. The time zone is named to keep the machine's own out of it.
  Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), {}});
  EXPECT_EQ(dateText(QStringLiteral("2024-03-05")), "5 Mar 2024");

  // The scheme may be in any case, and a query is allowed.
  EXPECT_TRUE(linkTarget(QStringLiteral("HTTPS://A.COM")));
  EXPECT_TRUE(linkTarget(QStringLiteral("http://a.com/x?y=1")));
  // Refused in turn: no scheme, two schemes other than http and https, a space in the address, no
  // host, and nothing at all. The callers show such a text without a link.
  for (const char *plain : {"a.com/", "javascript:alert(1)", "file:///etc/passwd",
                            "https://a.com/x y", "https://", ""}) {
    EXPECT_FALSE(linkTarget(QString::fromLatin1(plain))) << plain;
  }
  EXPECT_FALSE(linkTarget(std::nullopt));
}

TEST_F(CompanyFindingsTest, NothingWithoutASiteAndThreeCardsWithoutTheAI) {
  EXPECT_TRUE(show(std::nullopt).cards().isEmpty());
  EXPECT_FALSE(view->isVisibleTo(view.get()) && view->isVisible());
  // The cards hang on the site. A summary from the AI alone brings up nothing, not even the
  // summary card.
  CompanyProfile::Research aiOnly;
  aiOnly.ai = CompanyProfile::AI{};
  aiOnly.ai->summary = QStringLiteral("They sell boats");
  EXPECT_TRUE(show(aiOnly).cards().isEmpty());

  // The reverse case: a site without the AI still gets its cards, and an empty one says so in a
  // line instead of vanishing.
  CompanyProfile::Research siteOnly;
  siteOnly.site = CompanyProfile::Site{};
  siteOnly.site->url = QStringLiteral("https://www.north.example/");
  EXPECT_EQ(titles(show(siteOnly)), (QStringList{"Social profiles", "Blog articles", "Website"}));
  EXPECT_TRUE(texts(view.get()).contains("No social profiles found yet."));
  EXPECT_TRUE(texts(view.get()).contains("No blog articles found on the website."));
}

TEST_F(CompanyFindingsTest, EveryCardInItsOrder) {
  // One profile on each side of the same network, so the card shows a single entry with the site's
  // address and the AI's followers.
  CompanyProfile::Research full = research({link("Twitter", "https://twitter.com/north")},
                                           {social("X", "https://x.com/n", "1.2K")});
  full.site->title = QStringLiteral("North Labs");
  full.site->url = QStringLiteral("https://north.example");
  // The first page has the same title as the site, which would say nothing, so its address is
  // shown instead. The second title holds markup that must appear as plain text.
  full.site->pages = QList<CompanyProfile::Page>{
      {QStringLiteral("https://north.example/about/"), QStringLiteral("North Labs"), {}},
      {QStringLiteral("https://north.example/team"), QStringLiteral("<b>Hi</b><img src=x>"),
       QStringLiteral("Who we are")}};
  CompanyProfile::Post post;
  // No date is set, so the summary must come without the dot that would part it from one.
  post.summary = QStringLiteral("We shipped");
  post.url = QStringLiteral("javascript:alert(1)");
  (*full.ai->socials)[0].recentPosts = QList<CompanyProfile::Post>{post};
  full.ai->positioning = QStringLiteral("Premium");
  full.ai->themes = QList<QString>{"Speed", "Speed"};
  // One source with a scheme and one without, since the scheme decides whether it becomes a link
  // or plain text.
  full.ai->sources = QList<QString>{"https://www.north.example/", "north.example/blog/"};
  CompanyFindings &shown = show(full);
  EXPECT_EQ(titles(shown), (QStringList{"Company summary", "Social profiles", "Blog articles",
                                        "Recurring themes", "Website", "Sources"}));
  const QStringList all = texts(&shown);
  EXPECT_TRUE(all.contains("Positioning"));
  EXPECT_TRUE(all.contains("1.2K followers"));
  // The themes are listed as given; unlike social profiles they are not merged.
  EXPECT_EQ(all.count("Speed"), 2) << "duplicates kept";
  EXPECT_TRUE(all.contains("<b>Hi</b><img src=x>")) << "markup shows as typed";
  EXPECT_TRUE(all.contains("north.example/about")) << "a page titled like the site";
  EXPECT_FALSE(all.contains("We shipped \u00b7")) << "no date, no dot";

  // Link labels are gathered apart from the texts. A refused target must be missing here and yet
  // be present in `all`, which shows that the text was kept and just the link left out.
  QStringList links;
  for (const CompanyLink *link : shown.findChildren<CompanyLink *>()) {
    links << link->label();
  }
  // The label is the shortened form of the site's address. It also shows that the merge did not
  // take the AI's "x.com/n".
  EXPECT_TRUE(links.contains("twitter.com/north"));
  EXPECT_TRUE(links.contains("north.example")) << "the first source";
  EXPECT_FALSE(links.contains("north.example/blog")) << "a source without scheme is text";
  EXPECT_FALSE(links.contains("We shipped")) << "a javascript: target never links";
  EXPECT_TRUE(all.contains("We shipped"));
  EXPECT_TRUE(all.contains("north.example/blog"));

  CompanyLink *first = shown.findChildren<CompanyLink *>().first();
  QTest::mouseClick(first, Qt::LeftButton);
  // The size is asserted before the first entry is read, and a single click must open a single
  // address.
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first(), first->target());
}

TEST_F(CompanyFindingsTest, TheBlogShowsTwentyUntilShowAll) {
  // Just over the limit, exactly at it, and well over.
  for (const int n : {21, 20, 25}) {
    SCOPED_TRACE(n);
    CompanyProfile::Research r;
    r.site = CompanyProfile::Site{};
    QList<CompanyProfile::Article> blog;
    for (int i = 0; i < n; ++i) {
      CompanyProfile::Article article;
      article.title = QStringLiteral("Post %1").arg(i + 1);
      article.url = QStringLiteral("https://north.example/p/%1").arg(i + 1);
      article.date = QStringLiteral("2024-03-05");
      blog << article;
    }
    r.site->blog = blog;
    r.site->url = QStringLiteral("https://north.example");
    CompanyFindings &shown = show(r);
    // The card is looked up by its plain name, though the title it shows carries the number, such
    // as "Blog articles (21)".
    VtoCard *card = shown.card(QStringLiteral("Blog articles"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<TextBlock *>()->text(), QStringLiteral("Blog articles (%1)").arg(n));
    EXPECT_EQ(card->findChildren<CompanyLink *>().size(), std::min(n, 20));
    // Twenty fit as they are, so no button is offered and the rest of the loop does not apply.
    if (n == 20) {
      EXPECT_EQ(shown.showAllButton(), nullptr);
      continue;
    }
    ASSERT_NE(shown.showAllButton(), nullptr);
    EXPECT_EQ(shown.showAllButton()->title(), QStringLiteral("Show all %1").arg(n));
    shown.showAllButton()->click();
    // The list may open a moment after the click, so the state is waited for, and the card is then
    // looked up again rather than trusted to be the same object.
    ASSERT_TRUE(waitUntil([&] { return shown.allArticles(); }));
    card = shown.card(QStringLiteral("Blog articles"));
    EXPECT_EQ(card->findChildren<CompanyLink *>().size(), n);
    EXPECT_EQ(shown.showAllButton(), nullptr);
    // Tab goes through the articles in order, from the twentieth on to the twenty-first, and
    // from the last article to the website's address.
    const auto nextTab = [](QWidget *from) {
      QWidget *next = from->nextInFocusChain();
      // The focus chain is a ring that also holds widgets Tab skips, so those are stepped over.
      // Stopping at the start keeps the loop finite when nothing else takes Tab.
      while (next != from && (next->focusPolicy() & Qt::TabFocus) == 0) {
        next = next->nextInFocusChain();
      }
      return next;
    };
    const QList<CompanyLink *> links = card->findChildren<CompanyLink *>();
    // Anything but a link gives an empty label, so a stray stop in the tab order shows up as a gap
    // in the list.
    const auto label = [](QWidget *widget) {
      const auto *link = qobject_cast<CompanyLink *>(widget);
      return link != nullptr ? link->label() : QString();
    };
    QStringList tabbed;
    // Gathers n + 1 labels, the articles and the stop after them. With 21 articles that is "Post
    // 1" to "Post 21" and then "north.example".
    for (QWidget *at = links.first(); tabbed.size() <= n; at = nextTab(at)) {
      tabbed << label(at);
    }
    QStringList expected;
    for (int i = 0; i < n; ++i) {
      expected << QStringLiteral("Post %1").arg(i + 1);
    }
    EXPECT_EQ(tabbed, expected << "north.example");
    // A newer profile keeps the whole list open.
    CompanyProfile newer;
    // The same research with a new title, set on the same view: the fresh profile must not fold
    // the list back to twenty.
    newer.research = r;
    newer.research->site->title = QStringLiteral("North");
    shown.setCompany(newer);
    EXPECT_EQ(shown.card(QStringLiteral("Blog articles"))->findChildren<CompanyLink *>().size(), n);
  }
}

// The articles the column places itself stand exactly where a column of box layouts puts them
// (a row per article: the title and its date side by side, the description under them), at any
// width, in either direction: wide, just fitting, a pixel short and squeezed.
TEST_F(CompanyFindingsTest, ArticlesStandWhereBoxLayoutsPutThem) {
  const auto article = [](std::optional<QString> title, std::optional<QString> url,
                          std::optional<QString> date, std::optional<QString> description) {
    CompanyProfile::Article a;
    a.title = std::move(title);
    a.url = std::move(url);
    a.date = std::move(date);
    a.description = std::move(description);
    return a;
  };
  // Long enough to wrap, so both title and description take several lines at narrow widths.
  const QString longText =
      QStringLiteral("What we learned sending short e-mails to founders ").repeated(6);
  // One article for each shape a row can take: complete, title alone, wrapping text, line breaks,
  // a refused link whose date isn't a date, and one with no title.
  const QList<CompanyProfile::Article> articles{
      article("Outbound notes", "https://north.example/1", "2024-03-05", "Short e-mails work."),
      article("Only a title", "https://north.example/2", std::nullopt, std::nullopt),
      article(longText, "https://north.example/3", "2024-03-05", longText),
      article("Two\nlines", "https://north.example/4", "2024-03-05", "First\nSecond"),
      article("<b>Not a link</b>", "javascript:alert(1)", "last week", std::nullopt),
      article(std::nullopt, std::nullopt, "2024-03-05", "No title"),
  };
  // The column as box layouts build it.
  const auto boxed = [&] {
    // Built afresh on each call, because every width needs a column with no layout left over from
    // the last.
    auto content = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(content.get());
    // A layout takes its margins from the style unless told otherwise, which would shift the
    // column against the one compared with it.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto text = [](const QString &value, const ThemedColor &color) {
      return new TextBlock(value, vtoText(Tokens::Typography::small, color), true,
                           Qt::AlignLeft | Qt::AlignTop);
    };
    for (const CompanyProfile::Article &a : articles) {
      auto *block = new QVBoxLayout;
      block->setSpacing(2);
      auto *head = new QHBoxLayout;
      head->setContentsMargins(0, 0, 0, 0);
      head->setSpacing(8);
      const QString title = a.title.value_or(QString());
      // The same rule the tests above check decides between a link and plain text, so both columns
      // hold the same kinds of widget.
      const std::optional<QUrl> url = CompanyFindingsRules::linkTarget(a.url);
      head->addWidget(url ? static_cast<QWidget *>(new CompanyLink(title, *url))
                          : text(title, Palette::textPrimary),
                      0, Qt::AlignVCenter);
      // A date that can't be shown adds no widget, and so no gap of 8 after the title.
      if (const std::optional<QString> date = CompanyFindingsRules::dateText(a.date)) {
        head->addWidget(text(*date, Palette::textMuted), 0, Qt::AlignVCenter);
      }
      // Takes up the spare width, so title and date stay together at the leading edge instead of
      // spreading across the row.
      head->addStretch(1);
      block->addLayout(head);
      // An empty description counts as none; a blank block would add its line and the gap of 2.
      if (a.description && !a.description->isEmpty()) {
        block->addWidget(text(*a.description, Palette::textSecondary));
      }
      column->addLayout(block);
    }
    return content;
  };
  // Describes a column as one line per child: class, start of the accessible name, and place.
  // Comparing lines makes a failure say which widget moved. The children are taken in the order
  // found, so both columns must also create them alike.
  const auto texts = [](const QWidget &widget) {
    std::vector<std::string> out;
    for (const QWidget *child : widget.findChildren<QWidget *>()) {
      // Relative to the parent, so the two columns compare without regard to where their windows
      // stand.
      const QRect at = child->geometry();
      out.push_back(QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                        .arg(QString::fromLatin1(child->metaObject()->className()),
                             child->accessibleName().left(20))
                        .arg(at.x())
                        .arg(at.y())
                        .arg(at.width())
                        .arg(at.height())
                        .toStdString());
    }
    return out;
  };
  const std::unique_ptr<QWidget> reference = boxed();
  const auto *first = reference->findChild<CompanyLink *>();
  const TextBlock *firstDate = reference->findChildren<TextBlock *>().at(1);
  // The 8 repeats the spacing of the head row, so the two must change together.
  const int fits = first->sizeHint().width() + 8 + firstDate->sizeHint().width();
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    // Never narrower than the room between a title and its date, which a box layout keeps.
    for (const int width : {820, fits, fits - 1, fits / 2, 40, 8}) {
      SCOPED_TRACE(testing::Message() << "width " << width << ", direction " << direction);
      const std::unique_ptr<QWidget> boxes = boxed();
      CompanyArticles placed(articles, 0, articles.size());
      for (QWidget *widget : {boxes.get(), static_cast<QWidget *>(&placed)}) {
        // Set before the resize, so the placing already runs in the right direction.
        widget->setLayoutDirection(direction);
        widget->show();
        widget->resize(width, widget->heightForWidth(width));
        // Layout requests are posted events. They are delivered here, and a layout is then
        // activated, so the geometry is final when it is read.
        QCoreApplication::sendPostedEvents();
        // The column that places itself may have no layout object to activate.
        if (widget->layout() != nullptr) {
          widget->layout()->activate();
        }
      }
      EXPECT_EQ(placed.heightForWidth(width), boxes->heightForWidth(width));
      EXPECT_EQ(placed.minimumSizeHint(), boxes->minimumSizeHint());
      // The preferred heights must agree, but the preferred width may be larger than the boxes',
      // never smaller.
      EXPECT_EQ(placed.sizeHint().height(), boxes->sizeHint().height());
      EXPECT_GE(placed.sizeHint().width(), boxes->sizeHint().width());
      EXPECT_EQ(texts(placed), texts(*boxes));
    }
  }
}

TEST_F(CompanyFindingsTest, Pictures) {
  const auto articles = [](int n) {
    QList<CompanyProfile::Article> blog;
    for (int i = 0; i < n; ++i) {
      CompanyProfile::Article article;
      article.title = QStringLiteral("Outbound notes, part %1").arg(i + 1);
      article.url = QStringLiteral("https://north.example/blog/%1").arg(i + 1);
      // The day runs from 01 to 28 and starts over, so it stays valid in February: article 28 gets
      // the 28th, article 29 the 1st again.
      article.date = QStringLiteral("2026-02-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
      // Every third article goes without a description, so the pictures show both kinds of row.
      if (i % 3 != 2) {
        article.description =
            QStringLiteral("What we learned sending short e-mails to founders of small firms.");
      }
      blog << article;
    }
    return blog;
  };
  // Takes the number of posts, so one site serves the short, the site-only and the long blog.
  const auto site = [&](int posts) {
    CompanyProfile::Site s;
    s.url = QStringLiteral("https://www.north.example/");
    s.title = QStringLiteral("North Labs");
    s.headline = QStringLiteral("Outbound that books meetings");
    s.description = QStringLiteral("Cold e-mail done for you, from the first list to the reply.");
    s.socials = QList<Link>{link("Twitter", "https://twitter.com/north"),
                            link("LinkedIn", "https://www.linkedin.com/company/north")};
    s.pages = QList<CompanyProfile::Page>{
        {QStringLiteral("https://north.example/pricing"), QStringLiteral("Pricing"),
         QStringLiteral("Three plans, billed monthly.")},
        {QStringLiteral("https://north.example/about/"), QStringLiteral("North Labs"), {}}};
    s.blog = articles(posts);
    return s;
  };

  CompanyProfile::Research full;
  full.site = site(3);
  full.ai = CompanyProfile::AI{};
  full.ai->summary = QStringLiteral("North Labs runs cold e-mail for small consulting firms, "
                                    "writing every sequence by hand.");
  full.ai->offer = QStringLiteral("Done-for-you outbound");
  full.ai->icp = QStringLiteral("Consulting firms of 5 to 50 people");
  full.ai->positioning = QStringLiteral("Premium, hands-on");
  full.ai->voice = QStringLiteral("Plain and direct");
  full.ai->marketing = QList<QString>{"Meetings, not opens", "A named writer per client"};
  full.ai->themes = QList<QString>{"Deliverability", "Short e-mails"};
  full.ai->proof = QList<QString>{"120 clients since 2019"};
  full.ai->sources = QList<QString>{"https://www.north.example/", "https://twitter.com/north"};
  Social x = social("X", "https://x.com/north", "1.2K");
  x.activity = QStringLiteral("Posts weekly about cold e-mail");
  CompanyProfile::Post post;
  post.date = QStringLiteral("2026-03-01");
  post.summary = QStringLiteral("Why we stopped using open tracking");
  post.url = QStringLiteral("https://x.com/north/status/1");
  x.recentPosts = QList<CompanyProfile::Post>{post};
  // The first profile joins the site's Twitter link; YouTube has no partner there and stands as an
  // entry of its own.
  full.ai->socials = QList<Social>{x, social("YouTube", "https://youtube.com/@north", "900")};

  CompanyProfile::Research siteOnly;
  siteOnly.site = site(2);

  CompanyProfile::Research longBlog;
  // 45 is past the twenty shown at first, so this state has to open the whole list.
  longBlog.site = site(45);

  const std::tuple<const char *, CompanyProfile::Research, bool> states[] = {
      {"company-findings-full", full, false},
      {"company-findings-site-only", siteOnly, false},
      {"company-findings-long-blog", longBlog, true},
  };
  for (const auto &[name, research, openAll] : states) {
    CompanyFindings &shown = show(research);
    if (openAll) {
      shown.showAllArticles();
      EXPECT_EQ(shown.card(QStringLiteral("Blog articles"))->findChildren<CompanyLink *>().size(),
                45);
    }
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      // The environment is shared by the process, so the scheme set here would reach later tests
      // as well.
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      // The height is asked for at the picture's width, so the findings get exactly the room they
      // need and anything cut off is a layout fault.
      shown.resize(820, shown.heightForWidth(820));
      (void)waitUntil([] { return false; }, 50);
      // 48 more on each axis leaves a border of 24 around the findings, making the picture 868
      // wide.
      QImage picture(shown.size() + QSize(48, 48), QImage::Format_ARGB32_Premultiplied);
      picture.fill(Palette::surfacePage.resolved(scheme));
      shown.render(&picture, QPoint(24, 24));
      const QString file =
          QString::fromLatin1(name) + (scheme == ColorScheme::dark ? "-dark.png" : "-light.png");
      // Saved beside the test program under the state's name and scheme.
      EXPECT_TRUE(picture.save(QDir(QCoreApplication::applicationDirPath()).filePath(file)));
      // Nothing cut at the findings' own height, and the cards one under another.
      SCOPED_TRACE(file.toStdString());
      EXPECT_TRUE(laidOut(&shown));
      EXPECT_TRUE(apart(shownChildren(&shown)));
    }
    // Gives the choice of scheme back once both pictures of a state are taken.
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  }
}

} // namespace companyfindingstest
} // namespace vto::test
