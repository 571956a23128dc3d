#pragma once

#include "design/foundation/AnimatedValue.h"
#include "models/inboxsetup/SetupProject.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

namespace vto {

class VtoButton;

// One domain taken off a setup project: the domain, the reason and when it was archived, and
// "Restore", which runs `restore`. The row takes no state of its own beyond its hover.
class ArchivedDomainRow final : public QWidget {
  Q_OBJECT

public:
  ArchivedDomainRow(SetupArchivedDomain entry, std::function<void()> restore, const QDateTime &now,
                    QWidget *parent = nullptr);

  // The reason, when there is one, and "archived " with how long ago.
  static QString detail(const SetupArchivedDomain &entry, const QDateTime &now);
  static constexpr int rowHeight = 52;

  const SetupArchivedDomain &entry() const { return entry_; }
  VtoButton *restoreButton() const { return restore_; }
  // The hover fill's opacity now: 0 at rest, 3 % while the pointer is over the row, moving
  // over 0.16 s.
  double hoverFill() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  void setHovered(bool hovered);

  SetupArchivedDomain entry_;
  AnimatedValue hover_;
  VtoButton *restore_;
};

} // namespace vto
