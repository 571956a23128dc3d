#pragma once

#include "api/Record.h"

#include "models/workspace/Role.h"

#include <QString>

#include <cstddef>
#include <expected>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace vto {

struct DecodeError;

// The workspace's own settings record. Its identity is `id`.
struct WorkspaceDetail {
  QString id;
  std::optional<QString> publicId;
  // The slug that request paths carry.
  QString slug;
  QString name;
  std::optional<QString> logoUrl;
  QString timeZone;
  std::optional<QString> plan;
  // The signed-in user's role in this workspace.
  Role role;
  // What one interested reply is worth, in whole currency units.
  std::optional<qint64> opportunityValue;
  // Sent back as If-Match by an update.
  std::optional<qint64> version;
  std::optional<bool> canDelete;
  std::optional<bool> unsubscribesToBlocklist;

  WorkspaceDetail() = default;
  // publicId, canDelete and unsubscribesToBlocklist start absent.
  WorkspaceDetail(QString id, QString slug, QString name, std::optional<QString> logoUrl,
                  QString timeZone, std::optional<QString> plan, Role role,
                  std::optional<qint64> opportunityValue, std::optional<qint64> version);

  VTO_RECORD(WorkspaceDetail);
};

// A partial update of the workspace: an absent field is left out of the body
// and keeps its value. It cannot clear a setting (it never writes null); with
// nothing set it is "{}".
struct WorkspacePatch {
  std::optional<QString> name;
  std::optional<QString> timeZone;
  std::optional<qint64> opportunityValue;
  std::optional<bool> unsubscribesToBlocklist;

  QJsonObject toJson() const;
};

size_t qHash(const WorkspaceDetail &detail, size_t seed = 0);

} // namespace vto
