#include "overlays/widgets/MailText.h"
#include "overlays/images/ExternalLink.h"
#include "overlays/widgets/MailTextView.h"

#include "design/foundation/Palette.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vto::test {
namespace mailtexttest {

// Each link as the text it covers and where it goes.
QList<std::pair<QString, QString>> linksOf(const MailText &mail) {
  QList<std::pair<QString, QString>> out;
  for (const MailText::Link &link : mail.links) {
    out.append({mail.text.mid(link.start, link.length), link.url.toString()});
  }
  return out;
}

using Links = QList<std::pair<QString, QString>>;

TEST(MailText, PlainTextStaysAsTypedAndItsWebAddressesBecomeLinks) {
  const struct {
    const char *name;
    QString body;
    Links links;
  } cases[] = {
      {"markup and entities as typed", "<b>Hi</b> <img src=\"cid:logo\"> &amp; co", {}},
      {"an address ending a sentence",
       "See https://north.io/pricing.",
       {{"https://north.io/pricing", "https://north.io/pricing"}}},
      {"commas, brackets and quotes around",
       "(https://a.io/x), \"http://b.io/y\"; https://c.io/z!",
       {{"https://a.io/x", "https://a.io/x"},
        {"http://b.io/y", "http://b.io/y"},
        {"https://c.io/z", "https://c.io/z"}}},
      {"a bracket the address opened",
       "https://en.site.io/wiki/Mail_(protocol) ok",
       {{"https://en.site.io/wiki/Mail_(protocol)", "https://en.site.io/wiki/Mail_(protocol)"}}},
      {"capitals", "HTTPS://North.io/A", {{"HTTPS://North.io/A", "https://north.io/A"}}},
      {"other schemes are text",
       "javascript:alert(1) file:///etc/passwd mailto:a@b.io ftp://x.io",
       {}},
      {"glued to a word", "xhttps://a.io", {}},
      {"no host", "http:// and https:///path", {}},
      {"a user name before the host", "https://north.io@evil.io/login", {}},
      {"across lines",
       "a\r\nhttps://a.io/1\nhttps://a.io/2",
       {{"https://a.io/1", "https://a.io/1"}, {"https://a.io/2", "https://a.io/2"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const MailText mail = MailText::of(c.body);
    EXPECT_EQ(mail.text, c.body);
    EXPECT_EQ(linksOf(mail), c.links);
  }
}

TEST(MailText, AMailWithOnlyHtmlShowsItsTextAndSafeAnchors) {
  const QString html = QStringLiteral(
      "<html><head><title>Title words</title><style>p { color: red }</style>"
      "<script>var hidden = 'script words';</script></head><body>"
      "<p>First &amp; <b>bold</b> paragraph</p>"
      "<p>Line one<br>Line two</p>"
      "<script>document.write('late script')</script>"
      "<p><a href=\"https://north.io/book\">Book a call</a> or "
      "<a href=\"javascript:alert(1)\">click</a> or <a href=\"file:///etc/passwd\">open</a> or "
      "<a href=\"mailto:ada@example.com\">write</a></p>"
      "<p>Seen at https://north.io/plain</p>"
      "</body></html>");
  const MailText mail = MailText::of(QStringLiteral(" \n "), html);
  EXPECT_EQ(mail.text, QStringLiteral("First & bold paragraph\nLine one\nLine two\nBook a call "
                                      "or click or open or write\nSeen at https://north.io/plain"));
  EXPECT_FALSE(mail.text.contains(QStringLiteral("script")));
  EXPECT_FALSE(mail.text.contains(QStringLiteral("Title")));
  EXPECT_FALSE(mail.text.contains(QStringLiteral("color")));
  EXPECT_EQ(linksOf(mail), (Links{{"Book a call", "https://north.io/book"},
                                  {"write", "mailto:ada@example.com"},
                                  {"https://north.io/plain", "https://north.io/plain"}}));

  // A plain body wins over the HTML; an HTML without text leaves the plain body.
  EXPECT_EQ(MailText::of(QStringLiteral("Plain"), html).text, QStringLiteral("Plain"));
  EXPECT_EQ(MailText::of(QStringLiteral(""), QStringLiteral("<img src=\"x.png\">")).text,
            QString());
  EXPECT_EQ(MailText::of(QStringLiteral("Plain"), std::nullopt).text, QStringLiteral("Plain"));
}

TEST(MailText, ReadingAndShowingHtmlRequestsNothingAndReadsNoFile) {
  TestServer server;
  server.on("GET", "/pixel").reply(200, QByteArray("GIF89a"));
  server.on("GET", "/style.css").reply(200, QByteArray("p { white-space: pre }"));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString css = dir.filePath(QStringLiteral("mail.css"));
  {
    QFile file(css);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("p { white-space: pre }");
  }
  const QString base = server.url().toString();
  const QString html =
      QStringLiteral(
          "<html><head>"
          "<link rel=\"stylesheet\" type=\"text/css\" href=\"%1/style.css\">"
          "<link rel=\"stylesheet\" type=\"text/css\" href=\"%2\">"
          "</head><body><p>a    b</p><img src=\"%1/pixel\">"
          "<img src=\"%2\"><img src=\"data:image/png;base64,iVBORw0KGgo=\"></body></html>")
          .arg(base, QUrl::fromLocalFile(css).toString());

  // The stylesheet would keep the spaces: a document that reads it shows them.
  QTextDocument reading;
  reading.setHtml(html);
  ASSERT_TRUE(reading.toPlainText().contains(QStringLiteral("a    b")));

  const MailText mail = MailText::of({}, html);
  EXPECT_EQ(mail.text, QStringLiteral("a b"));
  MailTextView view(vtoText(Tokens::Typography::body));
  view.setMailText(mail);
  view.resize(400, 200);
  view.show();
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
  }
  view.grab();
  EXPECT_TRUE(server.requests().isEmpty());

  // The view's document answers no resource, whatever the address.
  for (const QUrl &url : {QUrl::fromLocalFile(css), QUrl(base + "/pixel"),
                          QUrl(QStringLiteral("data:text/plain,hello")), QUrl(css)}) {
    SCOPED_TRACE(url.toString().toStdString());
    EXPECT_FALSE(view.document()->resource(QTextDocument::ImageResource, url).isValid());
    EXPECT_FALSE(view.document()->resource(QTextDocument::StyleSheetResource, url).isValid());
  }
}

class MailTextViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    ExternalLink::setOpener([this](const QUrl &url) {
      opened << url;
      return true;
    });
  }
  void TearDown() override { ExternalLink::setOpener(nullptr); }

  void clickLink(MailTextView &view, qsizetype index) {
    const QRect rect = view.linkRect(index);
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
  }

  QList<QUrl> opened;
};

TEST_F(MailTextViewTest, ShowsTheTextPlainWithOneBreakPerLineEnd) {
  MailTextView view(vtoText(Tokens::Typography::body), 4);
  view.setMailText(MailText::of(QStringLiteral("<b>one</b>\r\ntwo\r\n\r\nthree &amp;")));
  EXPECT_EQ(view.shownText(), QStringLiteral("<b>one</b>\ntwo\n\nthree &amp;"));
  EXPECT_EQ(view.document()->blockCount(), 4);
  EXPECT_TRUE(view.isReadOnly());
}

TEST_F(MailTextViewTest, AClickOpensAWebLinkThroughTheGuardAndNeverARefusedOne) {
  MailText mail = MailText::of(QStringLiteral("Go https://north.io/a now or never"));
  ASSERT_EQ(mail.links.size(), 1);
  // A link that reached the view some other way still goes through the guard.
  mail.links.append(
      {mail.text.indexOf(QStringLiteral("never")), 5, QUrl(QStringLiteral("javascript:alert(1)"))});
  MailTextView view(vtoText(Tokens::Typography::body));
  view.setMailText(mail);
  view.resize(600, 100);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  const QPoint onLink = view.linkRect(0).center();
  EXPECT_EQ(view.linkAt(onLink), QUrl(QStringLiteral("https://north.io/a")));
  EXPECT_EQ(view.linkAt(QPoint(1, 1)), std::nullopt);
  clickLink(view, 0);
  EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://north.io/a"))});

  opened.clear();
  clickLink(view, 1);
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MailTextViewTest, ACopiedSelectionIsPlainTextOnly) {
  MailText mail = MailText::of(QStringLiteral("Hello https://north.io/a\r\nbye"));
  MailTextView view(vtoText(Tokens::Typography::body));
  view.setMailText(mail);
  view.show();
  view.selectAll();
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->text(), QStringLiteral("Hello https://north.io/a\nbye"));
  EXPECT_FALSE(copied->hasHtml());
  EXPECT_EQ(copied->formats(), QStringList{QStringLiteral("text/plain")});

  // What a drag or the selection clipboard would carry is plain too.
  view.copy();
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

// A text measured without a view is exactly as tall as the view that later shows it: a card
// placed by the measure and then given its view neither clips its text nor jumps.
TEST_F(MailTextViewTest, ATextMeasuredWithoutAViewIsAsTallAsTheView) {
  const QString longLine = QStringLiteral("A long line that wraps, with https://example.com/a/b "
                                          "in it and more words after the address. ")
                               .repeated(6);
  const struct {
    const char *name;
    QString text;
    double lineSpacing;
  } cases[] = {
      {"one word", QStringLiteral("Thanks"), 4},
      {"empty", QString(), 4},
      {"CR LF lines", QStringLiteral("one\r\ntwo\r\n\r\nthree"), 4},
      {"a long wrapped line with links", longLine, 4},
      {"paragraphs, no extra spacing", (longLine + u'\n').repeated(3), 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const VtoTextStyle style = vtoText(Tokens::Typography::body);
    const MailText text = MailText::of(c.text);
    const MailTextHeight measured(style, c.lineSpacing, text);
    MailTextView view(style, c.lineSpacing);
    view.setMailText(text);
    for (const int width : {120, 360, 720}) {
      EXPECT_EQ(measured.heightForWidth(width), view.heightForWidth(width)) << width;
    }
  }
}

} // namespace mailtexttest
} // namespace vto::test
