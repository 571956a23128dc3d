#pragma once

#include <QString>

namespace vto {

// One action of the ramp-up selection bar, the roadmap editor and the template page on many
// mailboxes at once: the word the service takes and the verb of the result toast.
struct RampupBulkAction {
  enum Case { pause, resume, extend, restart, edit };

  constexpr RampupBulkAction(Case action = pause) : value(action) {}

  Case value;

  // Days an extension adds.
  static constexpr qint64 extendDays = 7;

  // "pause", "resume", "extend", "restart", "edit".
  QString word() const;
  // "paused", "resumed", "extended by 7 days", "restarted on the template", "updated".
  QString verb() const;

  friend bool operator==(const RampupBulkAction &, const RampupBulkAction &) = default;
};

} // namespace vto
