#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>

namespace vto {

// The workspace's tag labels, in the service's order.
struct TagList {
  // One tag; its identity is its label.
  struct Tag {
    QString label;

    const QString &id() const { return label; }

    VTO_RECORD(Tag);
  };

  QList<Tag> items;

  VTO_RECORD(TagList);
};

size_t qHash(const TagList::Tag &tag, size_t seed = 0);
size_t qHash(const TagList &list, size_t seed = 0);

} // namespace vto
