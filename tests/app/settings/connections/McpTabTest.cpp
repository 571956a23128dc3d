/*
 * Checks the tab in two ways: first its static helpers, which turn an assistant id and an address
 * into steps, snippets and links, then the live widget through clicks on its buttons. Tests that
 * need the widget call open(), switch assistant with setApp() and find a button by its text.
 * External links end up in a list held by the fixture instead of a browser. The final test builds
 * its own tab inside a scroll area and saves a picture for each assistant and colour scheme.
 */
#include "settings/SettingsFixture.h"

#include "settings/SettingsPage.h"
#include "settings/connections/McpTab.h"

#include "api/APIClient.h"
#include "api/APIEnvironment.h"
#include "design/controls/SelectableText.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/images/ExternalLink.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QScrollArea>
#include <QSignalSpy>
#include <QUrlQuery>

namespace vto::test {
namespace mcptabtest {

using Kind = McpTab::Step::Kind;

class McpTabTest : public SettingsFixture {
protected:
  // The base fixture goes first. The opener captures this fixture and returns true, so a click
  // counts as handled and the URL can be checked.
  void SetUp() override {
    SettingsFixture::SetUp();
    ThemeEnvironment::shared().setReduceMotion(true);
    ExternalLink::setOpener([this](const QUrl &url) {
      opened << url;
      return true;
    });
  }
  // Undone in this order because the tab was given a pointer to the app model and must go while
  // the base fixture is still up. The opener and the motion setting are shared by the whole
  // process; left in place, the opener would call into a destroyed fixture.
  void TearDown() override {
    tab.reset();
    ExternalLink::setOpener(nullptr);
    SettingsFixture::TearDown();
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  // Signs in and replaces any tab opened before, so the returned reference holds until the next
  // call or TearDown().
  McpTab &open() {
    AppModel &app = signedIn();
    tab = std::make_unique<McpTab>(&app, McpTab::serverURL());
    // A widget without a height for its width answers -1, in which case 1600 is used; otherwise
    // the tab gets exactly the height it asks for.
    tab->resize(900, tab->heightForWidth(900) > 0 ? tab->heightForWidth(900) : 1600);
    tab->show();
    // EXPECT and not ASSERT, because an ASSERT returns without a value and this method returns a
    // reference.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    return *tab;
  }

  // The copy button with that label, wherever it stands.
  QAbstractButton *copyButton(const QString &label) const {
    // The two button classes keep their text under different names, label() and title(), so both
    // are searched. Icon buttons come first and win if a text occurs in both; null means there is
    // no such button. A tab must be open.
    for (VtoIconButton *button : tab->findChildren<VtoIconButton *>()) {
      if (button->label() == label) {
        return button;
      }
    }
    for (VtoButton *button : tab->findChildren<VtoButton *>()) {
      if (button->title() == label) {
        return button;
      }
    }
    return nullptr;
  }

  static QList<Kind> kinds(const QList<McpTab::Step> &steps) {
    QList<Kind> out;
    for (const McpTab::Step &step : steps) {
      out << step.kind;
    }
    return out;
  }
  // Keeps the order, so an index here counts snippets and not steps. For cursor the code steps are
  // numbers 3 and 6 of the full list, and they become 0 and 1.
  static QList<McpTab::Step> codes(const QList<McpTab::Step> &steps) {
    QList<McpTab::Step> out;
    for (const McpTab::Step &step : steps) {
      if (step.kind == Kind::code) {
        out << step;
      }
    }
    return out;
  }

  // Owned here and without a parent widget, so TearDown() decides when it goes.
  std::unique_ptr<McpTab> tab;
  QList<QUrl> opened;
};

TEST_F(McpTabTest, TheAddressComesFromProductionWhateverTheAppTalksTo) {
  const QString url = McpTab::serverURL();
  EXPECT_TRUE(url.endsWith(QStringLiteral("/mcp"))) << url.toStdString();
  // Compared with the production environment and not with the one in use, which is what keeps a
  // copied address valid while the app talks to another server.
  EXPECT_TRUE(url.startsWith(APIEnvironment::production().baseURL().toString()));
  // The app under test talks to the local test server.
  EXPECT_FALSE(url.contains(QStringLiteral("127.0.0.1")));
  EXPECT_EQ(McpTab::referenceURL().path(), QStringLiteral("/developers"));
}

TEST_F(McpTabTest, EachAssistantHasItsStepsAndUnknownOnesShowClaudes) {
  const QString url = QStringLiteral("https://app.example.com/mcp");
  struct Case {
    QString app;
    QList<Kind> kinds;
  };
  // The kinds are compared in order and in full, so adding, dropping or moving a step for an
  // assistant means changing its row here.
  const QList<Case> cases{
      {"claude", {Kind::text, Kind::text, Kind::code, Kind::text, Kind::text}},
      {"claude-code", {Kind::text, Kind::code, Kind::text, Kind::text, Kind::code}},
      {"cursor",
       {Kind::text, Kind::cursorButton, Kind::text, Kind::code, Kind::text, Kind::text,
        Kind::code}},
      {"chatgpt", {Kind::text, Kind::text, Kind::code, Kind::text, Kind::text}},
      {"grok", {Kind::text, Kind::text, Kind::code, Kind::text}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(kinds(McpTab::steps(c.app, url)), c.kinds) << c.app.toStdString();
  }
  // Ids are matched with their case: "Claude" is as unknown as "gemini" or an empty id, and each
  // falls back to the steps of "claude".
  for (const QString &other : {QString(), QStringLiteral("Claude"), QStringLiteral("gemini")}) {
    EXPECT_EQ(McpTab::steps(other, url), McpTab::steps(QStringLiteral("claude"), url));
  }
}

TEST_F(McpTabTest, SnippetsCarryTheKeyPrefixAndNeverAKey) {
  const QString url = QStringLiteral("https://app.example.com/mcp");
  const QString placeholder = McpTab::keyPlaceholder();
  EXPECT_EQ(placeholder,
            QStringLiteral("Bearer ") + APIClient::apiKeyPrefix() + QStringLiteral("…"));

  const auto claudeCode = codes(McpTab::steps(QStringLiteral("claude-code"), url));
  ASSERT_EQ(claudeCode.size(), 2);
  EXPECT_EQ(claudeCode[0].text, QStringLiteral("claude mcp add --transport http vantoro ") + url);
  const QStringList lines = claudeCode[1].text.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], claudeCode[0].text + QStringLiteral(" \\"));
  EXPECT_EQ(lines[1],
            QStringLiteral("  --header \"Authorization: ") + placeholder + QLatin1Char('"'));

  const auto cursor = codes(McpTab::steps(QStringLiteral("cursor"), url));
  ASSERT_EQ(cursor.size(), 2);
  // Parsed first, so that the comparison is about content and not about layout.
  const QJsonObject plain = QJsonDocument::fromJson(cursor[0].text.toUtf8()).object();
  const QJsonObject keyed = QJsonDocument::fromJson(cursor[1].text.toUtf8()).object();
  QJsonObject stripped = keyed;
  // toObject() returns a copy, so removing the headers changes nothing in the outer object until
  // the server is put back under "mcpServers".
  QJsonObject server = stripped["mcpServers"].toObject()["vantoro"].toObject();
  EXPECT_EQ(server["headers"].toObject()["Authorization"].toString(), placeholder);
  server.remove("headers");
  stripped["mcpServers"] = QJsonObject{{"vantoro", server}};
  EXPECT_EQ(stripped, plain) << "only the headers differ";
  // Parsing loses the order of keys, so order and escaping are checked on the raw text.
  EXPECT_LT(cursor[1].text.indexOf("\"headers\""), cursor[1].text.indexOf("\"url\""));
  EXPECT_TRUE(cursor[0].text.contains(QStringLiteral("\"url\": \"") + url + "\""))
      << "slashes are not escaped";

  const auto grok = codes(McpTab::steps(QStringLiteral("grok"), url));
  ASSERT_EQ(grok.size(), 1);
  const QString tool = grok[0].text;
  const QStringList order{"\"headers\"", "\"server_label\"", "\"server_url\"", "\"type\""};
  // Compares neighbours only: three checks put all four keys in order.
  for (qsizetype i = 1; i < order.size(); ++i) {
    EXPECT_LT(tool.indexOf(order[i - 1]), tool.indexOf(order[i])) << order[i].toStdString();
  }

  for (const char *app : {"claude", "claude-code", "cursor", "chatgpt", "grok"}) {
    for (const McpTab::Step &step : McpTab::steps(QString::fromLatin1(app), url)) {
      // Every place where the key prefix occurs must be followed at once by the ellipsis; any
      // other character there would mean that part of a key is shown.
      qsizetype at = step.text.indexOf(APIClient::apiKeyPrefix());
      while (at >= 0) {
        EXPECT_EQ(step.text.mid(at + APIClient::apiKeyPrefix().size(), 1), QStringLiteral("…"))
            << app;
        // Moves on by one character, as searching from the same place would find the same prefix
        // forever.
        at = step.text.indexOf(APIClient::apiKeyPrefix(), at + 1);
      }
    }
  }
}

TEST_F(McpTabTest, CursorsInstallLinkCarriesTheCompactConfig) {
  const QString url = QStringLiteral("https://app.example.com/mcp");
  const QUrl link = McpTab::cursorInstallLink(url);
  EXPECT_EQ(link.scheme(), QStringLiteral("cursor"));
  EXPECT_EQ(link.path(), QStringLiteral("/mcp/install"));
  const QUrlQuery query(link);
  // Fully decoded, because base64 may contain characters such as "=" that are percent-encoded in a
  // query and would spoil the decoding below.
  const auto items = query.queryItems(QUrl::FullyDecoded);
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0], (std::pair<QString, QString>("name", "vantoro")));
  EXPECT_EQ(items[1].first, QStringLiteral("config"));
  // The config is only the inner server object, without spaces and without the "mcpServers"
  // wrapper that the snippet for the file has.
  EXPECT_EQ(QByteArray::fromBase64(items[1].second.toLatin1()),
            QByteArray("{\"url\":\"https://app.example.com/mcp\"}"));

  McpTab &shown = open();
  // The button belongs to the cursor steps only, so the assistant has to be chosen before looking
  // for it.
  shown.setApp(QStringLiteral("cursor"));
  QAbstractButton *add = copyButton(QStringLiteral("Add to Cursor"));
  ASSERT_NE(add, nullptr);
  add->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], McpTab::cursorInstallLink(McpTab::serverURL()));
  // A custom scheme, so the check is made with "cursor" in the list of schemes.
  EXPECT_TRUE(ExternalLink::isAllowed(opened[0], {QStringLiteral("cursor")}));
}

TEST_F(McpTabTest, EveryCopyButtonCopiesItsTextAndSaysWhat) {
  McpTab &shown = open();
  const QString url = McpTab::serverURL();
  EXPECT_EQ(shown.app(), QStringLiteral("claude"));
  struct Case {
    QString app;
    QString button;
    QString copied;
    QString toast;
  };
  // The numbers are positions in the full step list: step 3 is the first code step of cursor,
  // after text, button and text, and step 2 is the only one of grok.
  const QList<Case> cases{
      {"claude", "Copy", url, "Server URL copied"},
      {"claude", "Copy server url", url, "Server URL copied"},
      {"claude-code", "Copy command",
       QStringLiteral("claude mcp add --transport http vantoro ") + url, "Command copied"},
      {"cursor", "Copy mcp.json", McpTab::steps("cursor", url)[3].text, "mcp.json copied"},
      {"grok", "Copy tool", McpTab::steps("grok", url)[2].text, "Tool copied"},
      {"grok", "Copy “Go through my new replies and draft answers”",
       "Go through my new replies and draft answers", "Question copied"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.button.toStdString());
    shown.setApp(c.app);
    QAbstractButton *button = copyButton(c.button);
    ASSERT_NE(button, nullptr);
    // Two rows in succession expect the same URL; without clearing, the second would pass on what
    // the first had copied.
    QGuiApplication::clipboard()->clear();
    button->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied);
    // constLast() must not be called on an empty list, so this check has to stop the test. Toasts
    // pile up over the rows and the last one belongs to this click.
    ASSERT_FALSE(everyToast.isEmpty());
    EXPECT_EQ(everyToast.constLast(), c.toast);
  }
}

TEST_F(McpTabTest, TheKeysButtonOpensIntegrationsOnceAndTheReferenceOpensInTheBrowser) {
  McpTab &shown = open();
  Router *router = model->router();
  router->setSettingsTab(SettingsTab::mcp);
  // Created after the tab is set to mcp, so that this first change is not counted and the click
  // alone accounts for the one signal.
  QSignalSpy changes(router, &Router::changed);
  copyButton(QStringLiteral("API keys and connected apps"))->click();
  EXPECT_EQ(router->settingsTab(), SettingsTab::integrations);
  EXPECT_EQ(changes.size(), 1);
  copyButton(QStringLiteral("API keys and connected apps"))->click();
  EXPECT_EQ(changes.size(), 1) << "pressed again it announces nothing";

  copyButton(QStringLiteral("API reference"))->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], McpTab::referenceURL());
  EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
  (void)shown;
}

TEST_F(McpTabTest, PicturesOfEachAssistantInBothSchemes) {
  AppModel &app = signedIn();
  // In a scroll area, as on the settings page: a window may not be taller than the screen.
  QScrollArea area;
  area.setWidgetResizable(true);
  // setWidget() hands the tab to the scroll area, which deletes it; the fixture's own tab stays
  // empty in this test.
  auto *shown = new McpTab(&app, McpTab::serverURL());
  area.setWidget(shown);
  area.resize(920, 700);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  for (const char *assistant : {"claude", "claude-code", "cursor", "chatgpt", "grok"}) {
    shown->setApp(QString::fromLatin1(assistant));
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      // The new steps ask the scroll area for a new height, which it gives on its next pass.
      ASSERT_TRUE(
          waitUntil([&] { return shown->height() >= shown->heightForWidth(shown->width()); }));
      EXPECT_GE(shown->height(), shown->heightForWidth(shown->width()));
      const QString name = QStringLiteral("mcp-") + QString::fromLatin1(assistant) +
                           (scheme == ColorScheme::dark ? "-dark.png" : "-light.png");
      // grab() draws the whole widget, including what is scrolled out of view. The files land
      // beside the test program, for example as mcp-cursor-dark.png.
      EXPECT_TRUE(shown->grab().toImage().save(
          QDir(QCoreApplication::applicationDirPath()).filePath(name)));
    }
  }
  // The theme is shared by the process, so the preference is dropped again for the tests that
  // follow.
  ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
}

} // namespace mcptabtest
} // namespace vto::test
