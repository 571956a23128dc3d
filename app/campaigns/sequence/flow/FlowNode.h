#pragma once

#include "campaigns/sequence/flow/FlowEntrance.h"
#include "campaigns/sequence/flow/FlowTexts.h"

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

#include <optional>

namespace vto {

struct DraftStep;
struct Stats4;

// What one step's card shows, worked out from the step once per change.
struct FlowNodeModel {
  int index = 0;
  QString topLine;
  QString chip;
  // "1 sent · 0 replied", or empty without figures.
  QString figures;
  bool repliesWithoutSubject = false;
  HighlightedTemplate title;
  HighlightedTemplate preview;
  // A reply in the thread before it (the plain envelope), else a new e-mail.
  bool threaded = false;
  bool on = false;
  bool removable = false;

  static FlowNodeModel of(int index, const DraftStep &step, const QString &firstSubject, double day,
                          const std::optional<Stats4> &stats, bool on, bool removable);

  friend bool operator==(const FlowNodeModel &, const FlowNodeModel &) = default;
};

// The round-cornered bin over a card's corner while the pointer is on a removable card.
class FlowNodeBin final : public VtoControl {
  Q_OBJECT

public:
  explicit FlowNodeBin(QWidget *parent = nullptr);
  QSize sizeHint() const override;
  void setIndex(int index);
  // Fades in when shown.
  void appear();

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  AnimatedValue opacity_{0};
};

// One step's card in the flow: the envelope, "EMAIL n · DAY d" with the variant letters and the
// figures, the subject and the first line of the body. A click picks the step; the bin over
// its corner removes it.
class FlowNode final : public VtoControl {
  Q_OBJECT

public:
  explicit FlowNode(QWidget *parent = nullptr);

  const FlowNodeModel &model() const { return model_; }
  void setModel(FlowNodeModel model);
  FlowNodeBin *bin() const { return bin_; }
  FlowEntrance &entrance() { return entrance_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The card's corner radius.
  static constexpr double radius = 16;

signals:
  void removeRequested();

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void placeBin();
  void paintTopLine(QPainter &painter, const QRectF &line, ColorScheme scheme) const;

  FlowNodeModel model_;
  FlowNodeBin *bin_;
  AnimatedValue hover_{0};
  FlowEntrance entrance_;
};

} // namespace vto
