#pragma once

#include "models/agent/SetterLesson.h"

#include <QPointer>
#include <QWidget>

namespace vto {

class AgentSettingsStore;
class TextBlock;
class VtoTextField;
class VtoToggleSwitchRow;

// One rule the agent learned: its text, edited in place and sent when the field loses focus
// (Return leaves the field, Escape puts the text back first), the line saying where it came
// from, and its on/off switch. It shows the lesson as the store holds it; the text being
// edited stays until the store's lesson text changes.
class LessonRow final : public QWidget {
  Q_OBJECT

public:
  LessonRow(AgentSettingsStore *store, const SetterLesson &lesson, bool canOperate,
            QWidget *parent = nullptr);

  const SetterLesson &lesson() const { return lesson_; }
  // Shows the store's newer copy; nothing is redrawn when it is the same.
  void setLesson(const SetterLesson &lesson);
  void setCanOperate(bool canOperate);

  // "You typed this" or "From your review …", with ", seen n times" from two.
  static QString caption(const SetterLesson &lesson);
  static bool isActive(const SetterLesson &lesson);

  QString draft() const;
  VtoTextField *field() const { return field_; }
  TextBlock *captionLine() const { return caption_; }
  VtoToggleSwitchRow *toggle() const { return toggle_; }

  // Sends the edited text, cut to the rule limit, when it is new and not empty.
  void commit();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void refresh();
  void applyTextColor();

  QPointer<AgentSettingsStore> store_;
  SetterLesson lesson_;
  bool canOperate_;
  VtoTextField *field_;
  TextBlock *caption_;
  VtoToggleSwitchRow *toggle_;
};

} // namespace vto
