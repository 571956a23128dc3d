#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One reply label as the settings manage it. It has no id of its own: its key names it, in
// the list and in the requests that change it.
struct ManagedLabel {
  QString key;
  QString name;
  // "positive" (counts as an opportunity), "neutral" or "negative" (stops the campaign's
  // follow-ups to that lead); any other text passes through.
  QString sentiment;
  // When a reply fits the label; the AI reads it too.
  std::optional<QString> description;
  // The AI may put replies under the label; when false only people do.
  bool useWithAi = false;
  // Built in: keeps its name and sentiment, and cannot be deleted.
  bool builtIn = false;
  // Replies with this label.
  qint64 replies = 0;
  // Set only while the label waits in Archived (30 days, then it goes for good).
  std::optional<QString> archivedAt;

  const QString &id() const { return key; }

  VTO_RECORD(ManagedLabel);
};

// The reply labels, with how many wait in Archived.
struct ManagedLabelList {
  QList<ManagedLabel> items;
  qint64 archivedCount = 0;

  VTO_RECORD(ManagedLabelList);
};

// The label form's content. Name and sentiment are absent when a built-in label is changed;
// the description is always sent, empty included.
struct ManagedLabelBody {
  std::optional<QString> name;
  std::optional<QString> sentiment;
  QString description;
  bool useWithAi = false;

  VTO_BODY(ManagedLabelBody);
};

size_t qHash(const ManagedLabel &label, size_t seed = 0);
size_t qHash(const ManagedLabelList &list, size_t seed = 0);

} // namespace vto
