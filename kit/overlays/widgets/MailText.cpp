#include "overlays/widgets/MailText.h"

#include "overlays/images/ExternalLink.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextFragment>

#include <algorithm>

namespace vto {

namespace {

// An http or https address written in text: not glued to a word before it, up to white
// space or a character that cannot stand in an address as people write one.
const QRegularExpression &mailTextAddressPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"((?<![\p{L}\p{N}_])https?://[^\s<>"'`\x{00A0}\x{2028}\x{2029}]+)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// Punctuation that ends a sentence around an address rather than the address itself; a closing
// bracket stays when the address opened it ("…/wiki/Mail_(protocol)").
qsizetype mailTextAddressEnd(QStringView address) {
  qsizetype end = address.size();
  while (end > 0) {
    const QChar last = address[end - 1];
    if (QStringView(u".,;:!?*").contains(last)) {
      --end;
      continue;
    }
    const char16_t open = last == u')' ? u'(' : last == u']' ? u'[' : last == u'}' ? u'{' : 0;
    if (open != 0) {
      const QStringView inside = address.first(end);
      if (inside.count(QChar(open)) < inside.count(last)) {
        --end;
        continue;
      }
    }
    break;
  }
  return end;
}

bool mailTextAllowed(const QUrl &url) {
  return ExternalLink::isAllowed(url, MailText::linkSchemes());
}

// The addresses written in `text` from `from` up to `to`, added to `links` with `offset`.
void mailTextFindAddresses(const QString &text, qsizetype from, qsizetype to,
                           QList<MailText::Link> &links) {
  if (to <= from || !text.mid(from, to - from).contains(u"://")) {
    return;
  }
  auto matches = mailTextAddressPattern().globalMatch(QStringView(text).mid(from, to - from));
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    const qsizetype length = mailTextAddressEnd(match.capturedView());
    if (length <= 0) {
      continue;
    }
    const qsizetype start = from + match.capturedStart();
    const QUrl url(text.mid(start, length), QUrl::StrictMode);
    if (mailTextAllowed(url)) {
      links.append({start, length, url});
    }
  }
}

} // namespace

RefusingTextDocument::RefusingTextDocument(QObject *parent) : QTextDocument(parent) {
  // Without a provider of its own the document would ask the application's default one first.
  setResourceProvider([](const QUrl &) { return QVariant(); });
}

QVariant RefusingTextDocument::loadResource(int, const QUrl &) {
  return {};
}

QStringList MailText::linkSchemes() {
  return {QStringLiteral("mailto")};
}

MailText MailText::plain(const QString &text) {
  MailText out{text, {}};
  mailTextFindAddresses(text, 0, text.size(), out.links);
  return out;
}

MailText MailText::of(const QString &body, const std::optional<QString> &html) {
  if (body.trimmed().isEmpty() && html && !html->trimmed().isEmpty()) {
    MailText read = fromHtml(*html);
    if (!read.text.trimmed().isEmpty()) {
      return read;
    }
  }
  return plain(body);
}

MailText MailText::fromHtml(const QString &html) {
  // Qt's importer has no scripts; what it might load (a linked stylesheet while parsing, an
  // image when drawn) goes through the refusing document, and the document is never drawn.
  RefusingTextDocument document;
  document.setUndoRedoEnabled(false);
  document.setHtml(html);
  MailText out;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block != document.begin()) {
      out.text += u'\n';
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      QString piece = fragment.text();
      // Images and other objects stand as one replacement character each: nothing to read.
      piece.remove(QChar::ObjectReplacementCharacter);
      piece.replace(QChar::LineSeparator, u'\n');
      piece.replace(QChar::Nbsp, u' ');
      const qsizetype start = out.text.size();
      out.text += piece;
      const QTextCharFormat format = fragment.charFormat();
      if (format.isAnchor() && !piece.isEmpty()) {
        const QUrl url(format.anchorHref().trimmed(), QUrl::StrictMode);
        if (mailTextAllowed(url)) {
          if (!out.links.isEmpty() && out.links.last().url == url &&
              out.links.last().start + out.links.last().length == start) {
            out.links.last().length += piece.size(); // one anchor in several formats
          } else {
            out.links.append({start, piece.size(), url});
          }
          continue;
        }
      }
      mailTextFindAddresses(out.text, start, out.text.size(), out.links);
    }
  }
  return out;
}

MailText MailText::mid(qsizetype start, qsizetype length) const {
  start = std::clamp<qsizetype>(start, 0, text.size());
  length = std::clamp<qsizetype>(length, 0, text.size() - start);
  MailText out{text.mid(start, length), {}};
  const qsizetype end = start + length;
  for (const Link &link : links) {
    const qsizetype from = std::max(link.start, start);
    const qsizetype to = std::min(link.start + link.length, end);
    if (to > from) {
      out.links.append({from - start, to - from, link.url});
    }
  }
  return out;
}

} // namespace vto
