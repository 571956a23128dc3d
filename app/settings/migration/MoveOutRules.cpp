/*
 * Turns typed or pasted text into the ID and code of a transfer, and those into a request. The two
 * normalizers give both values their standard form, and a paste goes through the same two, so
 * typed and pasted input end up alike. currentBody() relies on that form: it checks the values but
 * does not clean them, and an ID with upper-case letters gives no request.
 */
#include "settings/migration/MoveOutRules.h"

#include <QRegularExpression>

namespace vto {

namespace {

constexpr qsizetype moveOutCodeLength = 8;
constexpr qsizetype moveOutCodeGroup = 4;

const QRegularExpression &moveOutWholeId() {
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("ws_(?:test|live)_[0-9a-z]{12}")),
      QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// Unanchored and blind to case, unlike the whole-text pattern, because the ID sits somewhere
// inside a paste and is lower-cased afterwards.
const QRegularExpression &moveOutIdAnywhere() {
  static const QRegularExpression pattern(QStringLiteral("ws_(?:test|live)_[0-9a-z]{12}"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// The closing word boundary refuses a longer run: "code: ABCD12345" does not yield its first eight
// characters.
const QRegularExpression &moveOutLabelledCode() {
  static const QRegularExpression pattern(
      QStringLiteral("(?i)code:\\s*[0-9a-z]{4}-?[0-9a-z]{4}\\b"),
      QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// Upper case only, between the text's ends or whitespace; `\z`, since `$` would also take the
// place before a final line break.
const QRegularExpression &moveOutBareCode() {
  static const QRegularExpression pattern(
      QStringLiteral("(?:^|\\s)[0-9A-Z]{4}-?[0-9A-Z]{4}(?:\\s|\\z)"),
      QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// Spelled out because QChar's own letter and digit tests also accept other scripts.
bool moveOutAsciiAlnum(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

QString moveOutTrimmed(QString text, bool anyWhitespace) {
  const auto trims = [anyWhitespace](QChar c) {
    return anyWhitespace ? c.isSpace() : (c == u' ' || c == u'\t');
  };
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && trims(text.at(start))) {
    ++start;
  }
  while (end > start && trims(text.at(end - 1))) {
    --end;
  }
  return text.mid(start, end - start);
}

} // namespace

QString normalizeWorkspaceId(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (!c.isSpace()) {
      out.append(c);
    }
  }
  return out.toLower();
}

// "ab-cd 12345" keeps ABCD1234, drops the 5 and reads "ABCD-1234". Exactly four characters stay
// without a hyphen, so deleting back from "ABCD-E" gives "ABCD" and the hyphen does not get in the
// way.
QString normalizeTransferCode(QStringView text) {
  const QString upper = text.toString().toUpper();
  QString kept;
  for (const QChar c : upper) {
    if (kept.size() == moveOutCodeLength) {
      break;
    }
    if (moveOutAsciiAlnum(c)) {
      kept.append(c);
    }
  }
  if (kept.size() <= moveOutCodeGroup) {
    return kept;
  }
  return kept.left(moveOutCodeGroup) + QLatin1Char('-') + kept.mid(moveOutCodeGroup);
}

bool isWorkspaceId(const QString &text) {
  return moveOutWholeId().match(text).hasMatch();
}

std::optional<PastedTransfer> parsePastedTransfer(const QString &text) {
  const QRegularExpressionMatch id = moveOutIdAnywhere().match(text);
  if (!id.hasMatch()) {
    return std::nullopt;
  }
  // The ID's own letters and digits must not be read as a code.
  QString rest = text;
  // A space rather than nothing, so the text on both sides does not run together and a code right
  // beside the ID still has the whitespace the bare pattern asks for.
  rest.replace(id.capturedStart(), id.capturedLength(), QStringLiteral(" "));

  std::optional<QString> candidate;
  // A labelled code wins over a bare one, since an eight-letter word in capitals would also pass
  // as a bare code.
  if (const QRegularExpressionMatch labelled = moveOutLabelledCode().match(rest);
      labelled.hasMatch()) {
    candidate = moveOutTrimmed(labelled.captured().split(QLatin1Char(':')).last(), false);
  } else if (const QRegularExpressionMatch bare = moveOutBareCode().match(rest); bare.hasMatch()) {
    candidate = moveOutTrimmed(bare.captured(), true);
  }

  PastedTransfer found{normalizeWorkspaceId(id.captured()), std::nullopt};
  if (candidate) {
    // Brings in the hyphen when the paste had none and drops whatever whitespace the trimming
    // left.
    found.code = normalizeTransferCode(*candidate);
  }
  return found;
}

// Picked ids win over a tag, and the body carries just one of the two. The length is counted
// without the hyphen: "ABCD-1234" counts 8 and passes, "ABCD-123" counts 7 and gives no request.
// The code itself goes into the body with its hyphen.
std::optional<MigrationBody> currentBody(const std::optional<QStringList> &ids,
                                         const std::optional<QString> &tag, const QString &target,
                                         const QString &code) {
  const bool hasSelection = ids.has_value() || tag.has_value();
  if (!hasSelection || !isWorkspaceId(target) ||
      QString(code).remove(QLatin1Char('-')).size() != moveOutCodeLength) {
    return std::nullopt;
  }
  MigrationBody body;
  body.ids = ids;
  if (!ids) {
    body.tag = tag;
  }
  body.targetPublicId = target;
  body.code = code;
  return body;
}

} // namespace vto
