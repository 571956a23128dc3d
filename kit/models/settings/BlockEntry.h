#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One blocked e-mail address or whole domain of the workspace's blocklist. Its identity is its
// id.
struct BlockEntry {
  QString id;
  // "domain" blocks everyone at the domain; any other text is one e-mail address.
  QString kind;
  // The blocked address or domain.
  QString value;
  // "manual", "unsubscribe", "bounce", "complaint"; any other text passes through.
  QString reason;
  std::optional<QString> note;
  QString createdAt;
  // Set only while the entry waits in Archived (30 days, then it goes for good).
  std::optional<QString> archivedAt;

  VTO_RECORD(BlockEntry);
};

// One page of the blocklist or of its Archived part.
struct BlockPage {
  QList<BlockEntry> items;
  // Absent on the last page.
  std::optional<QString> nextCursor;
  // Entries on the list, and entries waiting in Archived.
  qint64 total = 0;
  qint64 archivedCount = 0;

  VTO_RECORD(BlockPage);
};

// Addresses and domains to add, as the user pasted or imported them: the service splits the
// text, the client neither splits nor trims it. The reason is always "blocklist".
struct BlockAdd {
  QString text;
  QString reason;

  explicit BlockAdd(QString text);

  VTO_BODY(BlockAdd);
};

// How many entries were added, and how many were skipped (already on the list or not valid).
struct BlockAdded {
  qint64 added = 0;
  qint64 skipped = 0;

  VTO_RECORD(BlockAdded);
};

// Entry ids: the entries to take off or restore, and the answer naming those taken off. Always
// written, also when empty.
struct BlockIds {
  QList<QString> ids;

  VTO_RECORD(BlockIds);
};

// How many entries came back onto the list, and how many were on it already.
struct BlockRestored {
  qint64 restored = 0;
  qint64 already = 0;

  VTO_RECORD(BlockRestored);
};

size_t qHash(const BlockEntry &entry, size_t seed = 0);
size_t qHash(const BlockPage &page, size_t seed = 0);
size_t qHash(const BlockAdded &added, size_t seed = 0);
size_t qHash(const BlockIds &ids, size_t seed = 0);
size_t qHash(const BlockRestored &restored, size_t seed = 0);

} // namespace vto
