#include "overlays/images/Clipboard.h"
#include "overlays/images/ExternalLink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace vto {
namespace guardstest {

class ExternalLinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    ExternalLink::setOpener([this](const QUrl &url) {
      opened << url;
      return true;
    });
  }
  void TearDown() override { ExternalLink::setOpener(nullptr); }

  QList<QUrl> opened;
};

TEST_F(ExternalLinkTest, OpensWebAddressesAndOnlyTheSchemesTheCallerNames) {
  const struct {
    const char *address;
    QStringList named;
    bool opens;
  } cases[] = {
      {"https://docs.vantoro.com/api", {}, true},
      {"http://example.com", {}, true},
      {"HTTPS://Example.com/Path", {}, true},
      {"https://", {}, false},
      {"https:///no-host", {}, false},
      {"file:///etc/passwd", {}, false},
      {"file:///etc/passwd", {"mailto"}, false},
      {"javascript:alert(1)", {}, false},
      {"data:text/html,<script>alert(1)</script>", {}, false},
      {"ftp://files.example.com/a", {}, false},
      {"smb://share/x", {}, false},
      {"mailto:help@vantoro.com", {}, false},
      {"mailto:help@vantoro.com", {"mailto"}, true},
      {"cursor://anysphere.cursor-deeplink/mcp/install?name=vantoro", {}, false},
      {"cursor://anysphere.cursor-deeplink/mcp/install?name=vantoro", {"cursor"}, true},
      // A user name or password before the host shows a trusted name where the link goes
      // elsewhere.
      {"https://known.example@other.test", {}, false},
      {"https://user:secret@example.com/path", {}, false},
      {"http://:secret@example.com", {}, false},
      {"cursor://someone@anysphere.cursor-deeplink/mcp", {"cursor"}, false},
      {"/relative/path", {}, false},
      {"", {}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.address);
    opened.clear();
    const QUrl url(QString::fromLatin1(c.address));
    EXPECT_EQ(openExternalLink(url, c.named), c.opens);
    EXPECT_EQ(opened, c.opens ? QList<QUrl>{url} : QList<QUrl>{});
  }
}

TEST_F(ExternalLinkTest, AnswersWhatTheOpenerAnswers) {
  ExternalLink::setOpener([](const QUrl &) { return false; });
  EXPECT_FALSE(openExternalLink(QUrl(QStringLiteral("https://example.com"))));
}

TEST(Clipboard, PlainTextAndASecretMarkedForClipboardManagers) {
  const std::unique_ptr<QMimeData> plain(Clipboard::plainText(QStringLiteral("hello"), false));
  EXPECT_EQ(plain->text(), QStringLiteral("hello"));
  EXPECT_EQ(plain->formats(), QStringList{QStringLiteral("text/plain")});

  const std::unique_ptr<QMimeData> secret(
      Clipboard::plainText(QStringLiteral("vto_key_abc123"), true));
  EXPECT_EQ(secret->text(), QStringLiteral("vto_key_abc123"));
  EXPECT_EQ(secret->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
  EXPECT_FALSE(secret->hasHtml());

  copyPlainText(QStringLiteral("vto_key_abc123"), true);
  const QMimeData *onBoard = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(onBoard, nullptr);
  EXPECT_EQ(onBoard->text(), QStringLiteral("vto_key_abc123"));
  EXPECT_EQ(onBoard->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
  copyPlainText(QStringLiteral("plain"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("plain"));
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(
      QStringLiteral("x-kde-passwordManagerHint")));
}

} // namespace guardstest
} // namespace vto
