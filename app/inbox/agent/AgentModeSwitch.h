#pragma once

#include <QString>
#include <QWidget>

namespace vto {

class TextBlock;
class VtoControl;

// The mode card's top row: the title and description of the mode the loaded record holds, and
// the capsule control with "Draft mode" and "Auto mode". The selected segment is filled with
// the action colour. A press acts only on the segment that is not selected and not blocked;
// the control then asks its owner, which sends nothing until the owner decides. A blocked
// segment is never drawn disabled: it is dimmed, and a press on it does nothing.
class AgentModeSwitch final : public QWidget {
  Q_OBJECT

public:
  enum class Segment { draft, autoMode };

  static constexpr double dimmed = 0.55;

  explicit AgentModeSwitch(QWidget *parent = nullptr);

  static QString modeTitle(bool autoOn);
  static QString modeDescription(bool autoOn);
  static QString segmentTitle(Segment segment);
  static QString segmentTooltip(Segment segment);

  // The loaded record's mode and the card's role gates.
  void setState(bool autoOn, bool locked, bool autoLocked);

  bool autoOn() const { return autoOn_; }
  // Whether a press on the segment acts now.
  bool acts(Segment segment) const;
  // The opacity the segment is drawn at: 0.55 while it is blocked and not selected.
  double opacity(Segment segment) const;
  VtoControl *segment(Segment segment) const;
  QWidget *control() const { return control_; }
  TextBlock *title() const { return title_; }
  TextBlock *description() const { return description_; }

signals:
  // A press that acts on the Draft segment.
  void draftPressed();
  // A press that acts on the Auto segment.
  void autoPressed();

private:
  void refresh();

  bool autoOn_ = false;
  bool locked_ = true;
  bool autoLocked_ = true;
  TextBlock *title_ = nullptr;
  TextBlock *description_ = nullptr;
  QWidget *control_ = nullptr;
  VtoControl *draft_ = nullptr;
  VtoControl *auto_ = nullptr;
};

} // namespace vto
