#pragma once

#include "models/agent/SetterLesson.h"
#include "tables/table/RowsAccessible.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AgentSettingsStore;
class LessonRow;

// The rules the agent learned, one painted row each: the rule's text in its field box (muted
// unless the rule is on), the line saying where it came from, and its switch. Only the rows in
// view are drawn, so a long list costs what shows. The row under the pointer and the row being
// edited are real `LessonRow`s laid over their places, so a rule is edited and switched as any
// field and switch are; the edited row keeps its widget until its field loses focus, wherever
// the pointer goes. Rows are buttons to assistive technology, named after the rule, with the
// switch as their check box.
class LessonList final : public QWidget, public AccessibleRows {
  Q_OBJECT

public:
  static constexpr double rowGap = 8;

  LessonList(AgentSettingsStore *store, QWidget *parent = nullptr);
  ~LessonList() override;

  // The store's lessons in its order. A row whose lesson is unchanged is not drawn again; a
  // real row shows its lesson's newer copy and keeps the text being edited.
  void setLessons(const QList<SetterLesson> &lessons, bool canOperate);
  const QList<SetterLesson> &lessons() const { return lessons_; }
  bool canOperate() const { return canOperate_; }

  // The real row standing over row `index`, made as if the pointer rested on it; null for an
  // index out of range.
  LessonRow *rowWidget(int index);
  // The real rows there are now, in the list's order.
  QList<LessonRow *> liveRows() const;
  // Where row `index` is drawn.
  QRectF rowRect(int index) const;
  // The height of every row.
  static double rowHeight();

  QSize sizeHint() const override;

  int accessibleRowCount() const override;
  QString accessibleRowKey(int row) const override;
  std::optional<int> accessibleRowIndex(const QString &key) const override;
  QString accessibleRowName(int row) const override;
  QRect accessibleRowRect(int row) const override;
  bool accessibleRowFocused(int row) const override;
  std::optional<int> accessibleFocusedRow() const override;
  void accessibleRowPress(int row) override;
  std::vector<AccessibleTick> accessibleTicks(int row) const override;
  void accessibleTickPress(int row, int tick) override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;

private:
  int indexOf(const QString &id) const;
  int rowAt(double y) const;
  double totalHeight() const;
  void hover(int index);
  // The pointer may have moved onto another row, or off the list.
  void followPointer();
  void followFocus(QWidget *now);
  LessonRow *makeLive(const QString &id);
  // Lets go of real rows neither hovered nor edited.
  void releaseIdle();
  void placeLive();
  void layoutChanged();

  QPointer<AgentSettingsStore> store_;
  QList<SetterLesson> lessons_;
  bool canOperate_ = false;
  QHash<QString, LessonRow *> live_;
  std::optional<QString> hovered_;
  std::optional<QString> editing_;
  RowsAccessibility *accessibility_ = nullptr;
};

} // namespace vto
