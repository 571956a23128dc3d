#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>

#include <optional>

namespace vto {

// The text of a mail from outside, made fit to show: always plain text, with the http and
// https addresses written in it (and, for a mail that has only HTML, its http, https and
// mailto anchors) as links. Nothing of the mail is ever read as markup by a view, and reading
// it loads nothing: no image, stylesheet or file.
struct MailText {
  // A range of `text` that opens `url`.
  struct Link {
    qsizetype start = 0;
    qsizetype length = 0;
    QUrl url;

    friend bool operator==(const Link &, const Link &) = default;
  };

  QString text;
  // In text order, never overlapping.
  QList<Link> links;

  // The plain `body`; when it holds nothing but white space and `html` has text, the text of
  // the HTML (paragraphs and line breaks kept; scripts, styles and the head left out).
  static MailText of(const QString &body, const std::optional<QString> &html = std::nullopt);
  // `text` as it stands, with the web addresses written in it as links.
  static MailText plain(const QString &text);
  // The text of `html`, read with a document that loads nothing.
  static MailText fromHtml(const QString &html);

  // The part of the text from `start`, `length` long, with the links inside it (a link cut by
  // an end keeps its part inside).
  MailText mid(qsizetype start, qsizetype length) const;

  // The schemes a mail's link may open besides http and https.
  static QStringList linkSchemes();

  friend bool operator==(const MailText &, const MailText &) = default;
};

// A text document that answers no resource: whatever a name or address asks for (an image, a
// stylesheet, a file, a data address), it gets nothing, so reading or drawing mail reads no
// file and sends no request.
class RefusingTextDocument final : public QTextDocument {
  Q_OBJECT

public:
  explicit RefusingTextDocument(QObject *parent = nullptr);

protected:
  QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace vto
