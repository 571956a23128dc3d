#pragma once

#include "design/foundation/AnimatedValue.h"
#include "models/rampup/RampupItem.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vto {

class AppModel;
class RampupStore;
class VtoButton;

// One archived template in the archive: its name over when it was archived and the days left
// of its 30 (or its length when it has no archive time), "Restore" and "Delete for good",
// which asks first over the modal. Each press runs as the store's work, so that it ends even
// after the row has been redrawn away; `deleted` runs once a deletion has been answered.
class ArchivedRow final : public QWidget {
  Q_OBJECT

public:
  static constexpr qint64 daysKept = 30;

  ArchivedRow(RampupStore *store, RoadmapTemplate roadmapTemplate, AppModel *model,
              const QDateTime &now, std::function<void()> deleted, QWidget *parent = nullptr);

  // "Archived 3d ago · goes for good in 27 days", or "28 days" without a readable archive time.
  // Whole days since the archive time count toward zero and from 0, so a time ahead of the
  // clock leaves the full 30.
  static QString meta(const RoadmapTemplate &roadmapTemplate, const QDateTime &now);

  const RoadmapTemplate &roadmapTemplate() const { return template_; }
  VtoButton *restoreButton() const { return restore_; }
  VtoButton *deleteButton() const { return delete_; }
  bool isHovered() const { return hovered_; }

  void restore();
  void deleteForGood();

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  void setHovered(bool hovered);

  QPointer<RampupStore> store_;
  RoadmapTemplate template_;
  QPointer<AppModel> model_;
  std::function<void()> deleted_;
  VtoButton *restore_;
  VtoButton *delete_;
  AnimatedValue fill_;
  bool hovered_ = false;
};

} // namespace vto
