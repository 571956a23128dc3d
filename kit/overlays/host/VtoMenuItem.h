#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>
#include <optional>

namespace vto {

// One entry of a pop-up menu: an action the user can pick, a caption (a small heading that
// cannot be picked) or a separator. Every menu of the app is an ordered list of these. A
// caption placed first titles the menu; the entries after the last separator are its footer.
struct VtoMenuItem {
  enum class Kind { action, caption, separator };

  // A workspace's badge, drawn in place of the icon; `current` rings it.
  struct Mark {
    QString name;
    std::optional<QString> logo;
    bool current = false;

    Mark(QString name, std::optional<QString> logo, bool current)
        : name(std::move(name)), logo(std::move(logo)), current(current) {}

    friend bool operator==(const Mark &, const Mark &) = default;
  };

  // An action item. Its id is stable and unique within its menu: the panel tracks the
  // highlighted and the picked entry by it, also across rebuilds of the list.
  VtoMenuItem(QString id, QString label, std::optional<QString> icon, bool danger, bool checked,
              std::optional<QString> hint, bool disabled, bool keepsOpen, std::optional<Mark> mark,
              std::function<void()> action);

  // A caption; its id is "caption-" followed by the label, so equal labels give equal ids.
  static VtoMenuItem caption(const QString &label);
  // A separator with an identity of its own on every call, so a list may hold any number.
  static VtoMenuItem separator();

  QString id;
  Kind kind = Kind::action;
  // What the search filter matches; empty for separators.
  QString label;
  std::optional<QString> icon;
  bool danger = false;
  bool checked = false;
  // A short text at the trailing end: a shortcut, a balance.
  std::optional<QString> hint;
  bool disabled = false;
  // Picking runs the action and leaves the menu open; the panel then rebuilds its rows.
  bool keepsOpen = false;
  // Wins over `icon` when both are set.
  std::optional<Mark> mark;
  // Set on every action item; empty on captions and separators.
  std::function<void()> action;

private:
  VtoMenuItem(Kind kind, QString id, QString label);
};

} // namespace vto

// Controls of the design layer carry a menu as a QVariant holding a QList<VtoMenuItem>
// (`MenuRequest::items`).
Q_DECLARE_METATYPE(vto::VtoMenuItem)
