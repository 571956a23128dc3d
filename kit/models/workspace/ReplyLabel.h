#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <expected>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace vto {

struct DecodeError;

// A label the service can give to a reply. Its identity is `key`. A label
// whose sentiment is "positive" marks a positive reply.
struct ReplyLabel {
  QString key;
  QString name;
  // Open text such as "positive" or "negative".
  QString sentiment;
  std::optional<QString> description;
  // One of the service's own labels.
  std::optional<bool> builtIn;

  VTO_RECORD(ReplyLabel);
};

// The reply labels, in the service's order.
struct ReplyLabelList {
  QList<ReplyLabel> items;

  VTO_RECORD(ReplyLabelList);
};

size_t qHash(const ReplyLabel &label, size_t seed = 0);
size_t qHash(const ReplyLabelList &list, size_t seed = 0);

} // namespace vto
