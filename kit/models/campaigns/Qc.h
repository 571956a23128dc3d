#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One named check of the pre-launch check. Its identity is `key`.
struct QcCheck {
  // What it is about; the client acts on "steps", "senders", "leads" (the tab that fixes a
  // failure) and "external" (never a tip).
  QString key;
  QString label;
  // The outcome word: "fail" blocks the launch, "warn" is a tip, anything else is neither.
  // Compared exactly: "Fail" and "failed" are not failures.
  QString status;
  QString detail;
  std::optional<QList<QString>> items;

  const QString &id() const { return key; }

  VTO_RECORD(QcCheck);
};

// One e-mail of the sequence as the check's sample lead gets it.
struct QcPreview {
  qint64 position = 0;
  // The variant's letter.
  QString label;
  QString subject;
  QString body;
  bool picked = false;
  QList<QString> warnings;

  VTO_RECORD(QcPreview);
};

// The service's check of a campaign before it launches or resumes.
struct Qc {
  // The recipients who are real people outside the workspace's own inboxes.
  struct External {
    qint64 count = 0;
    // Some of their addresses; the launch confirmation quotes two at most.
    QList<QString> sample;

    VTO_RECORD(External);
  };

  QString checkedAt;
  bool passed = false;
  bool current = false;
  QList<QcCheck> checks;
  std::optional<QList<QcPreview>> previews;
  std::optional<External> external;
  // The sample lead of the previews.
  std::optional<QString> lead;

  // The first check, in list order, whose status is exactly "fail"; it stops the launch.
  // Whatever `passed` says.
  std::optional<QcCheck> blocker() const;
  // Every check whose status is exactly "warn" and whose key is not "external", in order.
  QList<QcCheck> tips() const;

  VTO_RECORD(Qc);
};

size_t qHash(const QcCheck &check, size_t seed = 0);
size_t qHash(const QcPreview &preview, size_t seed = 0);
size_t qHash(const Qc::External &external, size_t seed = 0);
size_t qHash(const Qc &qc, size_t seed = 0);

} // namespace vto
