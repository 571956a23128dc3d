#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace vto::test {

// What the service says under the name field when it refuses a name as too long.
inline const QString nameTooLongMessage = QStringLiteral("Use 120 characters or fewer.");

// The service's refusal of a campaign change field by field: another field first, then the
// name.
inline QJsonObject nameTooLong() {
  return {{"title", "Invalid input"},
          {"detail", "Some fields are not valid."},
          {"status", 422},
          {"errors", QJsonArray{QJsonObject{{"path", "steps"}, {"message", "Not this one."}},
                                QJsonObject{{"path", "name"}, {"message", nameTooLongMessage}}}}};
}

} // namespace vto::test
