#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One tag of the workspace with its counts. Its identity is its label: the paths that change
// or delete a tag name it.
struct TagRow {
  QString label;
  // What the accounts with this tag have in common.
  std::optional<QString> description;
  // Sending accounts that carry the tag.
  qint64 accounts = 0;
  // Campaigns that send from the tag.
  qint64 campaigns = 0;
  std::optional<QString> createdAt;

  const QString &id() const { return label; }

  VTO_RECORD(TagRow);
};

// The workspace's tags as rows, in the service's order.
struct TagRowList {
  QList<TagRow> items;

  VTO_RECORD(TagRowList);
};

// Creates a tag, or changes one. When creating, `label` is the new tag; when changing, it is
// present only for a rename (the new label) and absent to keep the label. The description is
// always written, empty when there is none.
struct TagBody {
  std::optional<QString> label;
  QString description;

  VTO_BODY(TagBody);
};

size_t qHash(const TagRow &row, size_t seed = 0);
size_t qHash(const TagRowList &list, size_t seed = 0);

} // namespace vto
