/*
 * Explains how to connect an AI assistant to the service's MCP server. The constructor builds five
 * fixed cards; only the content of the setup card changes later. Picking an assistant goes through
 * setApp to rebuildSteps, which clears the step area and fills it from steps, a function of the
 * assistant's id and the server address alone. The copy buttons share one method that writes to
 * the clipboard and then shows a short message. steps_ has to exist before rebuildSteps runs, so
 * the setup card is made first.
 */
#include "settings/connections/McpTab.h"

#include "core/AppModel.h"
#include "core/Page.h"
#include "core/Router.h"

#include "api/APIClient.h"
#include "api/APIEnvironment.h"
#include "design/controls/SelectableText.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/Toasts.h"
#include "overlays/images/Clipboard.h"
#include "overlays/images/ExternalLink.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr double mcpTabPadding = 24;
constexpr int mcpTabCardSpacing = 20;
constexpr int mcpTabSetupSpacing = 16;
constexpr int mcpTabStepSpacing = 12;
constexpr int mcpTabRowSpacing = 8;
constexpr int mcpTabQuestionSpacing = 4;
// The space between the rows of the capabilities grid, not a number of rows.
constexpr int mcpTabCapabilityRows = 16;
constexpr int mcpTabCapabilityGap = 2;
// Sets code blocks and the install button in from the step numbers.
constexpr int mcpTabIndent = 16;
constexpr int mcpTabBlockPadding = 12;
constexpr double mcpTabBlockRadius = 8;
constexpr double mcpTabBlockFill = 0.04;

// Cursor's documented host of its deep links.
const QString mcpTabCursorHost = QStringLiteral("anysphere.cursor-deeplink");

// The id is what the picker hands over and steps compares; the label is what the user reads.
struct McpAssistant {
  const char *id;
  const char *label;
};
// An id has to match a branch in steps, because one without a branch gets the Claude instructions.
// "claude" itself relies on that: it has no test of its own and reaches the last return.
constexpr McpAssistant mcpTabAssistants[] = {
    {"claude", "Claude"}, {"claude-code", "Claude Code"},
    {"cursor", "Cursor"}, {"chatgpt", "ChatGPT"},
    {"grok", "Grok"},
};

// Built on the first call and kept for the life of the program, so the returned reference stays
// good.
const QStringList &mcpTabQuestions() {
  static const QStringList questions{
      QStringLiteral("Get started with Vantoro"),
      QStringLiteral("How many email accounts do I have, and are they healthy?"),
      QStringLiteral("Find 200 owners of marketing agencies in London and save them to a list"),
      QStringLiteral("Write a 3-step campaign for my offer and send me a test"),
      QStringLiteral("Go through my new replies and draft answers"),
  };
  return questions;
}

struct McpCapability {
  const char *title;
  const char *text;
};
// The grid places these two to a row in this order, so the six entries make three rows, with
// "Campaigns" beside "Leads" at the top.
constexpr McpCapability mcpTabCapabilities[] = {
    {"Campaigns",
     "List, create and edit campaigns, write the steps, add leads, send a test, launch and pause."},
    {"Leads", "Search leads, make lists, add leads and import a CSV."},
    {"Inbox", "Read threads, draft and send replies, label and update threads."},
    {"Accounts and warm-up",
     "Count and check your email accounts, pause or resume one, see warm-up and the blocklist."},
    {"Dashboard and analytics", "Sends, replies, bounces and the overview, by day."},
    {"The whole API",
     "Two general tools reach every endpoint in the API reference, with the same rules."},
};

// Appends a component to the path of the production address, whichever environment the application
// itself talks to. The slash is added only when it is lacking: the paths "/v1" and "/v1/" both
// give "/v1/mcp", and an empty path gives "/mcp".
QString mcpTabBelowProduction(const QString &component) {
  QUrl url = APIEnvironment::production().baseURL();
  QString path = url.path();
  if (!path.endsWith(QLatin1Char('/'))) {
    path += QLatin1Char('/');
  }
  url.setPath(path + component);
  return url.toString();
}

// The last member, the label, stays empty: it names what a copy button copies, and text steps have
// no such button.
McpTab::Step mcpText(QString text) {
  return {McpTab::Step::Kind::text, std::move(text), {}};
}
McpTab::Step mcpCode(QString code, QString label) {
  return {McpTab::Step::Kind::code, std::move(code), std::move(label)};
}

// A step's number and its dot in digits of equal width.
class McpStepNumber final : public QWidget {
public:
  // text_ is set before the body runs and is measured there. Width and height are rounded up
  // because font measures are fractions: a width of 11.3 makes the widget 12 wide, so the dot is
  // not cut off.
  explicit McpStepNumber(int number) : text_(QString::number(number) + QLatin1Char('.')) {
    const VtoTextStyle style = vtoText(Tokens::Typography::small);
    setFixedSize(int(std::ceil(TabularText::width(style.font(), text_))),
                 int(std::ceil(style.height())));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(resolved(Palette::textMuted, this));
    // Must be the style the constructor measured, or the text would no longer fit the fixed size.
    const QFont font = vtoText(Tokens::Typography::small).font();
    const QFontMetricsF metrics(font);
    // Text is drawn from its baseline, so the line is centred first and the ascent added: with a
    // height of 20, a font height of 16 and an ascent of 12 the baseline lies at 2 + 12 = 14.
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    TabularText::draw(painter, QPointF(0, baseline), font, text_);
  }

private:
  QString text_;
};

// The rounded ground of a code block: the primary text colour, faint.
class McpCodeGround final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The colour is resolved at each paint against this widget, not stored when it is built.
    painter.setBrush(resolved(Palette::textPrimary.withOpacity(mcpTabBlockFill), this));
    painter.drawRoundedRect(QRectF(rect()), mcpTabBlockRadius, mcpTabBlockRadius);
  }
};

// Passing the owner to the layout installs it there, so the owner also deletes it.
QVBoxLayout *mcpColumn(QWidget *owner, int spacing) {
  auto *column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

} // namespace

QString McpTab::serverURL() {
  return mcpTabBelowProduction(QStringLiteral("mcp"));
}

QUrl McpTab::referenceURL() {
  return QUrl(mcpTabBelowProduction(QStringLiteral("developers")));
}

// A pattern for the examples, not a usable key: the prefix shows what a key begins with, and the
// user puts the real one in place of the rest.
QString McpTab::keyPlaceholder() {
  return QStringLiteral("Bearer ") + APIClient::apiKeyPrefix() + QStringLiteral("…");
}

// Returns the steps in the order they are shown. Only text steps are numbered later, so the five
// steps for "claude-code" read as 1, a command, 2, 3 and a second command. It touches no widget
// and no member state.
QList<McpTab::Step> McpTab::steps(const QString &app, const QString &url) {
  const QString serverLabel = QStringLiteral("Server URL");
  if (app == QStringLiteral("claude-code")) {
    // Shared by both variants, so the one with a key differs only by its added header option.
    const QString command = QStringLiteral("claude mcp add --transport http vantoro ") + url;
    return {
        mcpText(QStringLiteral("Run this in your terminal:")),
        mcpCode(command, QStringLiteral("Command")),
        mcpText(QStringLiteral("In Claude Code, type /mcp, pick vantoro and sign in. Your "
                               "browser opens the Allow page.")),
        mcpText(QStringLiteral("Prefer a key? Use an API key instead:")),
        mcpCode(command + QStringLiteral(" \\\n  --header \"Authorization: ") + keyPlaceholder() +
                    QLatin1Char('"'),
                QStringLiteral("Command")),
    };
  }
  if (app == QStringLiteral("cursor")) {
    // Builds both versions of the file, so that they differ in nothing but the headers member. The
    // address can be captured by reference because the lambda is called only before this function
    // returns.
    const auto config = [&url](bool withKey) {
      QJsonObject server{{QStringLiteral("url"), url}};
      if (withKey) {
        server.insert(QStringLiteral("headers"),
                      QJsonObject{{QStringLiteral("Authorization"), keyPlaceholder()}});
      }
      return jsonText(QJsonObject{
          {QStringLiteral("mcpServers"), QJsonObject{{QStringLiteral("vantoro"), server}}}});
    };
    return {
        mcpText(QStringLiteral("Click to add Vantoro to Cursor:")),
        {Step::Kind::cursorButton, QStringLiteral("Add to Cursor"), {}},
        mcpText(QStringLiteral("Or add it to ~/.cursor/mcp.json by hand:")),
        mcpCode(config(false), QStringLiteral("mcp.json")),
        mcpText(QStringLiteral("Open Cursor Settings → MCP and click Connect next to vantoro. "
                               "Sign in and click Allow.")),
        mcpText(QStringLiteral("Prefer a key? Use an API key in a header:")),
        mcpCode(config(true), QStringLiteral("mcp.json")),
    };
  }
  if (app == QStringLiteral("chatgpt")) {
    return {
        mcpText(QStringLiteral("In ChatGPT, open Settings → Apps & Connectors → Advanced "
                               "settings and turn on Developer mode.")),
        mcpText(QStringLiteral("Back in Apps & Connectors, click Create. Name it Vantoro, paste "
                               "this URL and pick OAuth:")),
        mcpCode(url, serverLabel),
        mcpText(QStringLiteral("Sign in to Vantoro when ChatGPT asks, pick this workspace and "
                               "click Allow.")),
        mcpText(QStringLiteral("In a chat, pick Vantoro from the tools menu. ChatGPT asks you "
                               "before any change.")),
    };
  }
  if (app == QStringLiteral("grok")) {
    // The key travels in the headers here, as no sign-in step is offered for this assistant.
    const QJsonObject tool{
        {QStringLiteral("type"), QStringLiteral("mcp")},
        {QStringLiteral("server_url"), url},
        {QStringLiteral("server_label"), QStringLiteral("vantoro")},
        {QStringLiteral("headers"),
         QJsonObject{{QStringLiteral("Authorization"), keyPlaceholder()}}},
    };
    return {
        mcpText(QStringLiteral("Grok connects through the xAI API. Make an API key for it first.")),
        mcpText(QStringLiteral("Add Vantoro as a remote MCP tool in your request:")),
        mcpCode(jsonText(QJsonObject{{QStringLiteral("tools"), QJsonArray{tool}}}),
                QStringLiteral("Tool")),
        mcpText(QStringLiteral("Grok can now call every Vantoro tool. Keep the key on your "
                               "server, never in a browser.")),
    };
  }
  // Reached for "claude" and for an id that no branch above names, so the list is never empty.
  return {
      mcpText(QStringLiteral("In Claude (web or desktop), open Settings → Connectors and click "
                             "Add custom connector.")),
      mcpText(QStringLiteral("Name it Vantoro and paste this URL:")),
      mcpCode(url, serverLabel),
      mcpText(QStringLiteral("Click Add, then Connect. Sign in to Vantoro, pick this workspace "
                             "and click Allow.")),
      mcpText(QStringLiteral("In a new chat, say “Get started with Vantoro”, or pick it from + → "
                             "Vantoro.")),
  };
}

// Example: the Grok tool is written with its keys as headers, server_label, server_url and type,
// whatever order the code lists them in. The indented form ends in a line break, which trimming
// removes so that the block shows and copies no empty last line.
QString McpTab::jsonText(const QJsonObject &object) {
  // Qt's writer sorts an object's keys and never escapes "/".
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).trimmed();
}

// Builds the link that asks Cursor to add the server. The config holds the bare server object,
// without the mcpServers wrapper that mcp.json needs, because the server's name travels in its own
// query item. The address is placed between the quotes as it is, so it must contain no quote or
// backslash.
QUrl McpTab::cursorInstallLink(const QString &url) {
  // Written by hand so that the text is exactly the one member, with no spaces.
  const QByteArray config = (QStringLiteral("{\"url\":\"") + url + QStringLiteral("\"}")).toUtf8();
  QUrl link;
  link.setScheme(QStringLiteral("cursor"));
  link.setHost(mcpTabCursorHost);
  // The path needs its leading slash because the link has a host.
  link.setPath(QStringLiteral("/mcp/install"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("name"), QStringLiteral("vantoro"));
  // Base64 output is plain ASCII, so reading it as Latin-1 loses nothing.
  query.addQueryItem(QStringLiteral("config"), QString::fromLatin1(config.toBase64()));
  link.setQuery(query);
  return link;
}

McpTab::McpTab(AppModel *model, QString url, QWidget *parent)
    : QWidget(parent), model_(model), url_(std::move(url)) {
  auto *column = mcpColumn(this, mcpTabCardSpacing);
  column->addWidget(makeServerCard());
  column->addWidget(makeSetupCard());
  column->addWidget(makeFirstChatCard());
  column->addWidget(makeCapabilitiesCard());
  column->addWidget(makeKeysCard());
  column->addStretch(1);
  // Fills the container that makeSetupCard created, so it has to come after that call.
  rebuildSteps();
}

McpTab::~McpTab() = default;

QWidget *McpTab::makeServerCard() {
  auto *content = new QWidget;
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(mcpTabStepSpacing);
  auto *address = new SelectableText(url_, Tokens::Typography::mono, Palette::textPrimary, false);
  address->setAccessibleName(QStringLiteral("Server URL"));
  row->addWidget(address);
  row->addStretch(1);
  auto *copyButton = new VtoButton(QStringLiteral("Copy"), QString(Icons::copy),
                                   ButtonVariant::secondary, ButtonSize::sm);
  row->addWidget(copyButton);
  // Copies the address the tab was given, the same text that is shown beside the button.
  connect(copyButton, &VtoButton::clicked, this,
          [this] { copy(url_, QStringLiteral("Server URL")); });
  return new VtoCard(QStringLiteral("Vantoro MCP server"),
                     QStringLiteral("Connect Claude, ChatGPT, Cursor or Grok to Vantoro. They "
                                    "sign in with your account and work in the workspace you "
                                    "pick."),
                     false, mcpTabPadding, content);
}

QWidget *McpTab::makeSetupCard() {
  auto *content = new QWidget;
  auto *column = mcpColumn(content, mcpTabSetupSpacing);
  QList<VtoSegmented::Item> items;
  for (const McpAssistant &assistant : mcpTabAssistants) {
    items << VtoSegmented::Item(QString::fromLatin1(assistant.id),
                                QString::fromLatin1(assistant.label));
  }
  auto *picker = new VtoSegmented(items, app_, false);
  picker->setAccessibleName(QStringLiteral("Assistant"));
  // setApp finds the picker by this name, so both places have to change together.
  picker->setObjectName(QStringLiteral("mcpAssistant"));
  column->addWidget(picker, 0, Qt::AlignLeft);
  connect(picker, &VtoSegmented::selectionChanged, this,
          [this](const QVariant &selection) { setApp(selection.toString()); });
  // Starts as an empty container with its own column. Later rebuilds replace only what is inside,
  // so the picker and the card stay as they are.
  steps_ = new QWidget;
  mcpColumn(steps_, mcpTabStepSpacing);
  column->addWidget(steps_);
  return new VtoCard(QStringLiteral("Set it up"),
                     QStringLiteral("Pick your app. Each one takes about a minute."), false,
                     mcpTabPadding, content);
}

QWidget *McpTab::makeFirstChatCard() {
  auto *content = new QWidget;
  auto *column = mcpColumn(content, mcpTabQuestionSpacing);
  for (const QString &question : mcpTabQuestions()) {
    auto *row = new QHBoxLayout;
    row->setSpacing(mcpTabRowSpacing);
    row->addWidget(new TextBlock(QStringLiteral("“") + question + QStringLiteral("”"),
                                 vtoText(Tokens::Typography::small, Palette::textPrimary), true,
                                 Qt::AlignLeft | Qt::AlignVCenter),
                   1);
    // The label carries the question, so the copy buttons in this card can be told apart by name.
    auto *copyButton = new VtoIconButton(QStringLiteral("Copy “") + question + QStringLiteral("”"),
                                         QString(Icons::copy), ButtonVariant::ghost, ButtonSize::sm,
                                         false, TooltipPlacement::bottom);
    row->addWidget(copyButton);
    // The question is copied bare, without the quotation marks shown around it.
    connect(copyButton, &VtoIconButton::clicked, this,
            [this, question] { copy(question, QStringLiteral("Question")); });
    column->addLayout(row);
  }
  return new VtoCard(QStringLiteral("Your first chat"),
                     QStringLiteral("Start with “Get started with Vantoro”. It shows what’s set up "
                                    "in your account and walks you through the next step. Then "
                                    "just ask."),
                     false, mcpTabPadding, content);
}

QWidget *McpTab::makeCapabilitiesCard() {
  auto *content = new QWidget;
  auto *grid = new QGridLayout(content);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(mcpTabCapabilityRows);
  // Equal stretch keeps both columns the same width, whatever the length of their texts.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  int index = 0;
  for (const McpCapability &capability : mcpTabCapabilities) {
    auto *cell = new QWidget;
    auto *column = mcpColumn(cell, mcpTabCapabilityGap);
    column->addWidget(new TextBlock(QString::fromUtf8(capability.title),
                                    vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                    true, Qt::AlignLeft | Qt::AlignTop));
    column->addWidget(new TextBlock(QString::fromUtf8(capability.text),
                                    vtoText(Tokens::Typography::small, Palette::textMuted), true,
                                    Qt::AlignLeft | Qt::AlignTop));
    column->addStretch(1);
    // Fills the grid row by row: index 3 goes to row 1, column 1, the fourth cell.
    grid->addWidget(cell, index / 2, index % 2, Qt::AlignTop);
    ++index;
  }
  return new VtoCard(QStringLiteral("What it can do"),
                     QStringLiteral("The app works as you, with the access you give it. Launching "
                                    "a campaign and sending a reply are flagged, so it checks "
                                    "with you first."),
                     false, mcpTabPadding, content);
}

QWidget *McpTab::makeKeysCard() {
  auto *content = new QWidget;
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(mcpTabRowSpacing);
  auto *keys = new VtoButton(QStringLiteral("API keys and connected apps"), QString(Icons::key),
                             ButtonVariant::secondary, ButtonSize::sm);
  auto *reference = new VtoButton(QStringLiteral("API reference"), QString(Icons::externalLink),
                                  ButtonVariant::secondary, ButtonSize::sm);
  row->addWidget(keys);
  row->addWidget(reference);
  row->addStretch(1);
  connect(keys, &VtoButton::clicked, this, [this] {
    // Only a real change: the router announces every assignment that changes the tab.
    if (model_ && model_->router()->settingsTab() != SettingsTab::integrations) {
      model_->router()->setSettingsTab(SettingsTab::integrations);
    }
  });
  // The address comes from a static method, so the handler needs nothing from the tab.
  connect(reference, &VtoButton::clicked, this, [] { openExternalLink(referenceURL()); });
  return new VtoCard(QStringLiteral("Keys and reference"), std::nullopt, false, mcpTabPadding,
                     content);
}

// Switches the instructions to another assistant and moves the picker along when the call did not
// come from it.
void McpTab::setApp(const QString &app) {
  if (app_ == app) {
    return;
  }
  // Set before the picker is touched: should the picker announce the new selection, the nested
  // call finds app_ equal and returns, so the steps are not built twice.
  app_ = app;
  if (auto *picker = findChild<VtoSegmented *>(QStringLiteral("mcpAssistant"))) {
    picker->setSelection(app_);
  }
  rebuildSteps();
}

// Throws away the shown steps and builds those of the current assistant.
void McpTab::rebuildSteps() {
  // The cast holds because makeSetupCard gave steps_ its layout through mcpColumn.
  auto *column = static_cast<QVBoxLayout *>(steps_->layout());
  // takeAt hands the item over to the caller and returns null once the column is empty, which ends
  // the loop. A layout item does not own its widget, so both are deleted, the widget first because
  // it is reached through the item. No button inside the steps leads here, so none is deleted
  // during its own click.
  while (QLayoutItem *item = column->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // Counts text steps only. Cursor has seven steps but shows the numbers 1 to 4, since its button
  // and two code blocks belong to the text above them.
  int number = 0;
  for (const Step &step : steps(app_, url_)) {
    switch (step.kind) {
    case Step::Kind::text: {
      auto *row = new QWidget;
      auto *line = new QHBoxLayout(row);
      line->setContentsMargins(0, 0, 0, 0);
      line->setSpacing(mcpTabRowSpacing);
      line->addWidget(new McpStepNumber(++number), 0, Qt::AlignTop);
      line->addWidget(new TextBlock(step.text,
                                    vtoText(Tokens::Typography::small, Palette::textPrimary), true,
                                    Qt::AlignLeft | Qt::AlignTop),
                      1);
      column->addWidget(row);
      break;
    }
    case Step::Kind::code:
      column->addWidget(makeCodeBlock(step));
      break;
    case Step::Kind::cursorButton: {
      auto *holder = new QWidget;
      auto *line = new QHBoxLayout(holder);
      line->setContentsMargins(mcpTabIndent, 0, 0, 0);
      auto *button = new VtoButton(step.text, QString(Icons::externalLink), ButtonVariant::primary,
                                   ButtonSize::sm);
      line->addWidget(button);
      line->addStretch(1);
      // The button carries no address of its own; the handler builds the link from url_ when it is
      // clicked.
      connect(button, &VtoButton::clicked, this, &McpTab::openCursorInstall);
      column->addWidget(holder);
      break;
    }
    }
  }
  // At once, rather than on the layout's next pass, so the card never shows without its steps.
  for (int i = 0; i < column->count(); ++i) {
    if (QWidget *widget = column->itemAt(i)->widget()) {
      widget->show();
    }
  }
}

// Nests three layers: a holder for the indent, the painted ground, and a row with the text and its
// copy button. The step's label serves three times: "Command" names the text, makes "Copy command"
// on the button and "Command copied" in the message.
QWidget *McpTab::makeCodeBlock(const Step &step) {
  auto *holder = new QWidget;
  auto *indent = new QHBoxLayout(holder);
  indent->setContentsMargins(mcpTabIndent, 0, 0, 0);
  auto *ground = new McpCodeGround;
  auto *row = new QHBoxLayout(ground);
  row->setContentsMargins(mcpTabBlockPadding, mcpTabBlockPadding, mcpTabBlockPadding,
                          mcpTabBlockPadding);
  row->setSpacing(mcpTabRowSpacing);
  auto *code = new SelectableText(step.text, Tokens::Typography::mono, Palette::textPrimary, true);
  code->setAccessibleName(step.label);
  row->addWidget(code, 1, Qt::AlignTop);
  auto *copyButton =
      new VtoIconButton(QStringLiteral("Copy ") + step.label.toLower(), QString(Icons::copy),
                        ButtonVariant::ghost, ButtonSize::sm, false, TooltipPlacement::bottom);
  row->addWidget(copyButton, 0, Qt::AlignTop);
  // Text and label are copied into the handler because the step lives in a temporary list that is
  // gone once rebuildSteps has returned.
  connect(copyButton, &VtoIconButton::clicked, this,
          [this, text = step.text, label = step.label] { copy(text, label); });
  indent->addWidget(ground);
  return holder;
}

// The clipboard is written first and does not need the model; without a model only the message is
// left out.
void McpTab::copy(const QString &text, const QString &label) {
  copyPlainText(text);
  if (model_) {
    model_->toasts()->show(label + QStringLiteral(" copied"), Toasts::Tone::success);
  }
}

void McpTab::openCursorInstall() {
  const QUrl link = cursorInstallLink(url_);
  // A link that could not be formed is dropped here instead of being handed to the system.
  if (link.isValid()) {
    // Nothing is said when no app takes the link.
    openExternalLink(link, {QStringLiteral("cursor")});
  }
}

} // namespace vto
