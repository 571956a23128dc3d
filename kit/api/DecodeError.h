#pragma once

#include <QString>

namespace vto {

// Why a JSON answer did not decode. `path` locates the failing value from the
// root of the answer ("user.workspaces[2].role"); it is empty for the root.
struct DecodeError {
  QString path;
  QString message;

  friend bool operator==(const DecodeError &, const DecodeError &) = default;
};

// Why a value could not be written as JSON (a non-finite number, say).
struct EncodeError {
  QString path;
  QString message;

  friend bool operator==(const EncodeError &, const EncodeError &) = default;
};

} // namespace vto
