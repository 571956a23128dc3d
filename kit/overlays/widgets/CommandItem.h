#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vto {

// One command the palette can find: a page, an action or a workspace. The palette shows it
// and hands it back when picked; it never runs `action` itself, the caller does.
struct CommandItem {
  // Unique among the palette's commands; recent picks refer to it.
  QString id;
  QString label;
  // The title of the section it belongs to.
  QString group;
  // An icon of the design system's set, shown in the row.
  std::optional<QString> icon;
  // Further words matched like the label; never shown.
  QStringList keywords;
  // Secondary text after the label; not matched.
  std::optional<QString> hint;
  // The texts of the key caps at the row's end, one cap each, in order.
  std::optional<QStringList> shortcut;
  // What the command does, on the main thread.
  std::function<void()> action;
};

} // namespace vto
