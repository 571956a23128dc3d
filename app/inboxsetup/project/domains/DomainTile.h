#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class CloseGlyph;
class CopyText;

// One tile of the domains grid: the domain, its registrar from the lookup (none for an
// unknown holder or no answer), and whether the lookup answered for it.
struct DomainRow {
  QString domain;
  std::optional<QString> holder;
  bool lookedUp = false;

  friend bool operator==(const DomainRow &, const DomainRow &) = default;
};

// One domain of the domains card: at rest a painted look-alike of the copy text; under the
// pointer the real copy text and the remove button, which hands the domain to `remove`.
class DomainTile final : public QWidget {
public:
  // The inset of a tile's content, which the card's empty box and registrar prompt share.
  static constexpr double padding = 12;

  DomainTile(DomainRow row, bool hovered, std::function<void(const QString &)> remove);

  void setHovered(bool hovered);

  CopyText *copyText() const { return copy_; }
  CloseGlyph *removeButton() const { return removeButton_; }

protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  double columnWidth() const;
  QRectF domainRect() const;
  void place();

  DomainRow row_;
  std::function<void(const QString &)> remove_;
  CopyText *copy_ = nullptr;
  CloseGlyph *removeButton_ = nullptr;
  AnimatedValue fill_;
};

} // namespace vto
