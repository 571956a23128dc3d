#pragma once

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QVBoxLayout;

namespace vto {

class FlowEdge;
class FlowNode;
struct DraftStep;
struct Stats4;

// The vertical flow of a sequence: the start mark, an edge and a card for every step (kept
// under the step's key, so that a step's widgets follow it as the list changes), the closing
// edge, the end mark and the keyboard hint. It draws the cards' shadows behind them. Steps are
// told by index in its signals, as they stand when the user acts.
class SequenceFlow final : public QWidget {
  Q_OBJECT

public:
  explicit SequenceFlow(QWidget *parent = nullptr);
  ~SequenceFlow() override;

  // Shows `steps` with the card at `current` picked; only what changed is drawn again.
  void sync(const QList<DraftStep> &steps, int current, bool readOnly,
            const std::function<std::optional<Stats4>(const DraftStep &)> &stats);

  FlowNode *node(const QUuid &key) const;
  FlowEdge *edge(const QUuid &key) const;
  FlowEdge *closingEdge() const { return closing_; }
  // The cards in order.
  QList<FlowNode *> nodes() const;

signals:
  void picked(int index);
  void removeRequested(int index);
  void addRequested(int index);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  struct Pair {
    FlowEdge *edge = nullptr;
    FlowNode *node = nullptr;
  };

  Pair makePair(const QUuid &key);
  // The step's widgets leave with a fade; the layout closes at once.
  void dropPair(const Pair &pair);
  int indexOf(const QUuid &key) const;

  QVBoxLayout *layout_;
  // Layout positions of the widgets around the steps.
  int firstStepItem_ = 0;
  std::map<QUuid, Pair> pairs_;
  QList<QUuid> order_;
  FlowEdge *closing_ = nullptr;
  bool firstSync_ = true;
};

} // namespace vto
