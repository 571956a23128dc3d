#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace vto {

class AppModel;

// The settings tab that tells how to connect an AI assistant (Claude, Claude Code, Cursor,
// ChatGPT or Grok) to the service's MCP server: the server's address, the picked assistant's
// steps with commands and configuration to copy, first questions, what it can do, and the way
// to the API keys and the API reference. It only shows and copies text; it sends nothing to
// the service, and its snippets hold the key prefix and "…" where a key belongs, never a key.
class McpTab final : public QWidget {
  Q_OBJECT

public:
  // One item of an assistant's steps.
  struct Step {
    enum class Kind { text, code, cursorButton };

    Kind kind = Kind::text;
    // The step's words, or the code of a block.
    QString text;
    // A block's label ("Command"): its copy button says it in lower case, its toast as it is.
    QString label;

    friend bool operator==(const Step &, const Step &) = default;
  };

  // The server's address: the production service's base address with "mcp" below it, also when
  // the app talks to another service.
  static QString serverURL();
  // The API reference: the production service's base address with "developers" below it.
  static QUrl referenceURL();
  // "Bearer " and the prefix every API key starts with, then "…".
  static QString keyPlaceholder();

  // The items of an assistant's steps; any identifier but the four others shows Claude's.
  static QList<Step> steps(const QString &app, const QString &url);
  // Pretty-printed JSON with sorted keys and unescaped slashes; empty when it cannot be written.
  static QString jsonText(const QJsonObject &object);
  // Cursor's link that installs the server: "cursor://…/mcp/install?name=vantoro&config=…".
  static QUrl cursorInstallLink(const QString &url);

  McpTab(AppModel *model, QString url, QWidget *parent = nullptr);
  ~McpTab() override;

  const QString &app() const { return app_; }
  void setApp(const QString &app);

  // Copies the text as plain text and says so in a toast: "Command copied".
  void copy(const QString &text, const QString &label);
  void openCursorInstall();

private:
  QWidget *makeServerCard();
  QWidget *makeSetupCard();
  QWidget *makeFirstChatCard();
  QWidget *makeCapabilitiesCard();
  QWidget *makeKeysCard();
  void rebuildSteps();
  QWidget *makeCodeBlock(const Step &step);

  QPointer<AppModel> model_;
  QString url_;
  QString app_ = QStringLiteral("claude");
  QWidget *steps_ = nullptr;
};

} // namespace vto
