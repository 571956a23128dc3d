/*
 * Builds the three kinds of menu entry: actions through the public constructor, captions and
 * separators through the private one, which leaves the action empty.
 */
#include "overlays/host/VtoMenuItem.h"

#include <QUuid>

namespace vto {

VtoMenuItem::VtoMenuItem(QString id, QString label, std::optional<QString> icon, bool danger,
                         bool checked, std::optional<QString> hint, bool disabled, bool keepsOpen,
                         std::optional<Mark> mark, std::function<void()> action)
    : id(std::move(id)), kind(Kind::action), label(std::move(label)), icon(std::move(icon)),
      danger(danger), checked(checked), hint(std::move(hint)), disabled(disabled),
      keepsOpen(keepsOpen), mark(std::move(mark)), action(std::move(action)) {}

VtoMenuItem::VtoMenuItem(Kind kind, QString id, QString label)
    : id(std::move(id)), kind(kind), label(std::move(label)) {}

VtoMenuItem VtoMenuItem::caption(const QString &label) {
  // A caption "Export" gets the id "caption-Export".
  return VtoMenuItem(Kind::caption, QStringLiteral("caption-") + label, label);
}

VtoMenuItem VtoMenuItem::separator() {
  // A fresh UUID keeps several separators in one menu distinct.
  const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  return VtoMenuItem(Kind::separator, QStringLiteral("separator-") + uuid, QString());
}

} // namespace vto
