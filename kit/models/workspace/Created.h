#pragma once

#include "api/Record.h"

#include <QString>

#include <cstddef>
#include <expected>

class QJsonObject;
class QJsonValue;

namespace vto {

struct DecodeError;

// The answer that names something just created (a new invitation, say).
struct Created {
  QString id;

  VTO_RECORD(Created);
};

size_t qHash(const Created &created, size_t seed = 0);

} // namespace vto
