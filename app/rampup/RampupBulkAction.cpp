/*
 * Maps each action to two texts through one switch apiece, so a new case needs a branch in both
 * functions. A value outside the cases yields a null string, and the extend verb takes its number
 * from extendDays.
 */
#include "rampup/RampupBulkAction.h"

namespace vto {

QString RampupBulkAction::word() const {
  switch (value) {
  case pause:
    return QStringLiteral("pause");
  case resume:
    return QStringLiteral("resume");
  case extend:
    return QStringLiteral("extend");
  case restart:
    return QStringLiteral("restart");
  case edit:
    return QStringLiteral("edit");
  }
  return {};
}

QString RampupBulkAction::verb() const {
  switch (value) {
  case pause:
    return QStringLiteral("paused");
  case resume:
    return QStringLiteral("resumed");
  case extend:
    return QStringLiteral("extended by ") + QString::number(extendDays) + QStringLiteral(" days");
  case restart:
    return QStringLiteral("restarted on the template");
  case edit:
    return QStringLiteral("updated");
  }
  return {};
}

} // namespace vto
