#pragma once

#include "api/BadgeTone.h"
#include "models/inbox/InboxThread.h"
#include "tables/table/TileCell.h"

#include <QString>

#include <optional>

namespace vto {

// One row of the inbox thread list: a rounded card showing a conversation in three lines (the
// contact with its status and draft pills, the snippet, the time), marked when it is the open
// one, hovered or unread. It is a prepared paint, not a widget: the list makes it again only
// when what it shows changed, so a refresh that leaves a thread as it was paints nothing anew.
// Every text is painted as plain text, never read as markup.
class ThreadCard final : public TileCell {
public:
  // Each row of the list is this high; the card fills `cardHeight` of it, the rest is the gap.
  static constexpr double rowHeight = 116;
  static constexpr double cardHeight = 108;
  static constexpr double sideInset = 12;

  // `width` is the row's, the card keeping `sideInset` from either side.
  ThreadCard(InboxThread thread, bool selected, std::optional<QString> label, BadgeTone tone,
             double width);

  const InboxThread &thread() const { return thread_; }
  bool selected() const { return selected_; }
  const std::optional<QString> &label() const { return label_; }
  BadgeTone tone() const { return tone_; }

  // The status pill: the label, else "Bounce" for a bounce; none otherwise.
  std::optional<std::pair<QString, BadgeTone>> statusPill() const;
  // "AI draft", or the count and " AI drafts"; none without drafts waiting.
  std::optional<QString> draftPill() const;
  // The snippet, else the subject, else "(no text)"; an empty text is one of no characters.
  QString preview() const;
  QString timeText() const;
  // What assistive technology reads for the row.
  QString accessibleName() const;

  bool equals(const TileCell &other) const override;
  std::unique_ptr<TilePaint> prepare(ColorScheme scheme) const override;

private:
  InboxThread thread_;
  bool selected_;
  std::optional<QString> label_;
  BadgeTone tone_;
  double width_;
};

} // namespace vto
