#include "models/inbox/ThreadFilter.h"

#include "api/APIRequest.h"
#include "api/RecordHash.h"

namespace vto {
namespace {

// Horizontal white space: the tab and Unicode's space separators (the ordinary space, the
// no-break space and the rest of that category). Line breaks are not among them: a search
// for a text that ends in one keeps it.
bool isHorizontalSpace(QChar c) {
  return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedHorizontally(const QString &text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isHorizontalSpace(text[begin]))
    ++begin;
  while (end > begin && isHorizontalSpace(text[end - 1]))
    --end;
  return text.mid(begin, end - begin);
}

} // namespace

const QList<ThreadFilter::Tab> &ThreadFilter::Tab::allCases() {
  static const QList<Tab> cases{all, unread, archived};
  return cases;
}

QueryItems ThreadFilter::queryItems() const {
  QueryItems items;
  items.append({QStringLiteral("limit"), QStringLiteral("50")});
  addQueryItem(items, QStringLiteral("q"), trimmedHorizontally(query));
  if (label == QLatin1String("drafts"))
    items.append({QStringLiteral("drafts"), QStringLiteral("1")});
  else
    addQueryItem(items, QStringLiteral("label"), label);
  addQueryItem(items, QStringLiteral("mailbox"), mailbox);
  switch (tab.value()) {
  case Tab::archived:
    items.append({QStringLiteral("status"), QStringLiteral("archived")});
    break;
  case Tab::unread:
    items.append({QStringLiteral("unread"), QStringLiteral("1")});
    break;
  case Tab::all:
    break;
  }
  return items;
}

size_t qHash(const ThreadFilter &filter, size_t seed) {
  return recordHash::fields(seed, filter.tab.rawValue(), filter.query, filter.label,
                            filter.mailbox);
}

} // namespace vto
