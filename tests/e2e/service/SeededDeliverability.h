#pragma once

#include "models/deliverability/DeliverabilityReport.h"
#include "models/mailboxes/Mailbox.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vto::e2e {

// What the service's agent sees of the seeded mailboxes: one inbox per mailbox at a stage of
// the lifecycle (the last one not yet scanned), its placement figures and a few decisions, the
// same on every run.
namespace SeededDeliverability {

// The report as the service sends it.
QJsonObject report(const QList<Mailbox> &mailboxes);
// One inbox of the report with a two-week trend and its own decisions; none for an id the
// report does not hold.
std::optional<QJsonObject> inbox(const QList<Mailbox> &mailboxes, const QString &id);

} // namespace SeededDeliverability

} // namespace vto::e2e
