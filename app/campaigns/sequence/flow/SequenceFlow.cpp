/*
 * Keeps a column of widgets in step with a list of draft steps: an edge and a card per step,
 * between a start mark and a closing edge with its end mark. `sync` is the one way in: it matches
 * steps to existing widgets by key, drops and creates pairs, puts the layout in order and then
 * refreshes every pair. Clicks are turned from key to current index and leave as signals; the
 * steps themselves are not changed here. Card shadows are painted by this widget, beneath its
 * children.
 */
#include "campaigns/sequence/flow/SequenceFlow.h"

#include "campaigns/DraftStep.h"
#include "campaigns/sequence/GlassPane.h"
#include "campaigns/sequence/SequenceSteps.h"
#include "campaigns/sequence/flow/FlowEdge.h"
#include "campaigns/sequence/flow/FlowMark.h"
#include "campaigns/sequence/flow/FlowNode.h"
#include "campaigns/sequence/flow/SequenceKeyCap.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/TextBlock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/campaigns/CampaignStep.h"
#include "models/campaigns/CampaignWords.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int flowPadY = 20;
constexpr int flowPadX = 16;
constexpr int hintGap = 4;
constexpr int hintTop = 16;
constexpr int hintBottom = 8;
constexpr double hintFontSize = 12;
constexpr double leaveTime = 0.4;

// A step's edge and card as they were, fading and shrinking away where they stood.
class FlowGhost final : public QWidget {
public:
  FlowGhost(const QPixmap &picture, const QRect &frame, QWidget *parent)
      : QWidget(parent), picture_(picture) {
    // The ghost lies over live cards while it fades, so clicks have to pass through to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(frame);
    fade_.setOwner(this);
    // Not adjusted for reduce motion here, as `dropPair` makes no ghost in that case.
    fade_.animateTo(0, Motion::emphasized(leaveTime));
    show();
    raise();
    // The ghost is kept by no one else: it removes itself once the fade's time is up.
    deferWork(this, Animation{leaveTime, {}}.msecs(), [this] { deleteLater(); });
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const double amount = fade_.value();
    painter.setOpacity(amount);
    const double scale = 0.97 + 0.03 * amount;
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.drawPixmap(0, 0, picture_);
  }

private:
  QPixmap picture_;
  AnimatedValue fade_{1};
};

QWidget *centred(QWidget *widget) {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch();
  layout->addWidget(widget);
  layout->addStretch();
  return row;
}

QWidget *keyboardHint() {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, hintTop, 0, hintBottom);
  layout->setSpacing(hintGap);
  layout->addStretch();
  layout->addWidget(new SequenceKeyCap(QStringLiteral("\u2191")));
  layout->addWidget(new SequenceKeyCap(QStringLiteral("\u2193")));
  TypeSpec type = Tokens::Typography::small;
  type.size = hintFontSize;
  type.weight = QFont::Normal;
  layout->addWidget(new TextBlock(QStringLiteral("to move between emails"),
                                  vtoText(type, Palette::textMuted), false,
                                  Qt::AlignLeft | Qt::AlignVCenter));
  layout->addStretch();
  return row;
}

} // namespace

SequenceFlow::SequenceFlow(QWidget *parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(flowPadX, flowPadY, flowPadX, flowPadY);
  layout_->setSpacing(0);
  layout_->addWidget(
      centred(new FlowMark(QString(Icons::zap), QStringLiteral("Starts when a lead is added to the "
                                                               "campaign"))));
  // The start mark is in place, so this is 1: step i has its edge at 1 + 2i and its card at 2 +
  // 2i.
  firstStepItem_ = layout_->count();
  closing_ = new FlowEdge(false);
  connect(closing_, &FlowEdge::addRequested, this,
          [this] { emit addRequested(int(order_.size())); });
  layout_->addWidget(closing_);
  layout_->addWidget(centred(new FlowMark(
      QString(Icons::flag), QStringLiteral("Stops when they reply, bounce or unsubscribe"))));
  layout_->addWidget(keyboardHint());
  layout_->addStretch(1);
}

SequenceFlow::~SequenceFlow() = default;

SequenceFlow::Pair SequenceFlow::makePair(const QUuid &key) {
  Pair pair{new FlowEdge(false, this), new FlowNode(this)};
  // The handlers hold the key, not an index, because a step's place changes when others are added,
  // removed or moved. A key no longer in the order gives -1 and the click is dropped.
  connect(pair.edge, &FlowEdge::addRequested, this, [this, key] {
    if (const int index = indexOf(key); index >= 0) {
      emit addRequested(index);
    }
  });
  connect(pair.node, &FlowNode::clicked, this, [this, key] {
    if (const int index = indexOf(key); index >= 0) {
      emit picked(index);
    }
  });
  connect(pair.node, &FlowNode::removeRequested, this, [this, key] {
    if (const int index = indexOf(key); index >= 0) {
      emit removeRequested(index);
    }
  });
  return pair;
}

void SequenceFlow::dropPair(const Pair &pair) {
  if (!reduceMotion() && isVisible()) {
    for (QWidget *part : {static_cast<QWidget *>(pair.edge), static_cast<QWidget *>(pair.node)}) {
      if (part->isVisible() && !part->size().isEmpty()) {
        // The picture and frame are taken before the widgets are hidden below; the ghost then
        // stands where the original was.
        new FlowGhost(part->grab(), part->geometry(), this);
      }
    }
  }
  pair.edge->hide();
  pair.node->hide();
  // Deleted later because the removal may have begun in a signal of this very card, which is then
  // still running.
  pair.edge->deleteLater();
  pair.node->deleteLater();
}

int SequenceFlow::indexOf(const QUuid &key) const {
  return int(order_.indexOf(key));
}

void SequenceFlow::sync(const QList<DraftStep> &steps, int current, bool readOnly,
                        const std::function<std::optional<Stats4>(const DraftStep &)> &stats) {
  // Pairs are looked up by key, so each step needs a key of its own that stays the same from one
  // call to the next.
  QList<QUuid> keys;
  keys.reserve(steps.size());
  for (const DraftStep &step : steps) {
    keys.append(step.key);
  }
  // Steps that left, then steps that came.
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (!keys.contains(it->first)) {
      dropPair(it->second);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  // A step that left also makes the lists differ, so a removal leads to a new layout order too.
  bool reorder = keys != order_;
  for (const QUuid &key : keys) {
    if (pairs_.find(key) == pairs_.end()) {
      Pair pair = makePair(key);
      // The first fill appears at once; the entrance is for steps that come later.
      if (!firstSync_) {
        pair.edge->entrance().start();
        pair.node->entrance().start();
      }
      pairs_.emplace(key, pair);
      reorder = true;
    }
  }
  if (reorder) {
    // All pairs come out before any goes back, since the positions below count on nothing but the
    // start mark before them. Dropped widgets awaiting deletion may still be in the layout, but
    // they are hidden and get pushed behind the inserted ones.
    for (const auto &[key, pair] : pairs_) {
      layout_->removeWidget(pair.edge);
      layout_->removeWidget(pair.node);
    }
    int at = firstStepItem_;
    for (const QUuid &key : keys) {
      const Pair &pair = pairs_.at(key);
      layout_->insertWidget(at++, pair.edge);
      layout_->insertWidget(at++, pair.node);
      pair.edge->show();
      pair.node->show();
    }
    // Set before the models, and read by the click handlers: from here on `order_` and `pairs_`
    // hold the same keys.
    order_ = keys;
  }
  firstSync_ = false;

  QList<qint64> delays;
  delays.reserve(steps.size());
  for (const DraftStep &step : steps) {
    delays.append(step.delayMinutes);
  }
  const QList<double> days = CampaignWords::sendDays(delays);
  const bool canAdd = !readOnly && steps.size() < SequenceSteps::maxSteps;
  // With a single step left there is no bin, so the flow can't be emptied from its cards.
  const bool removable = !readOnly && steps.size() >= 2;
  const QString firstSubject = steps.isEmpty() || steps.first().variants.isEmpty()
                                   ? QString()
                                   : steps.first().variants.first().subject;
  for (qsizetype i = 0; i < steps.size(); ++i) {
    const DraftStep &step = steps[i];
    const Pair &pair = pairs_.at(step.key);
    pair.edge->setShort(i == 0);
    // The first step has no wait before it, so its edge is short and carries no pill.
    pair.edge->setStep(i == 0 ? std::nullopt
                              : std::optional(WaitPillStep{step.delayMinutes, step.sameThread}));
    pair.edge->setCanAdd(canAdd);
    // The fallback 0 covers a list of days shorter than the steps.
    pair.node->setModel(FlowNodeModel::of(int(i), step, firstSubject, days.value(i, 0), stats(step),
                                          i == current, removable));
  }
  closing_->setCanAdd(canAdd);
  if (reorder) {
    // Shadows follow the cards' places but belong to this widget, so a new order needs it
    // repainted.
    update();
  }
}

FlowNode *SequenceFlow::node(const QUuid &key) const {
  const auto found = pairs_.find(key);
  return found == pairs_.end() ? nullptr : found->second.node;
}

FlowEdge *SequenceFlow::edge(const QUuid &key) const {
  const auto found = pairs_.find(key);
  return found == pairs_.end() ? nullptr : found->second.edge;
}

QList<FlowNode *> SequenceFlow::nodes() const {
  QList<FlowNode *> list;
  // Goes by `order_`, which holds the flow's order from top to bottom, and not by the order of the
  // map.
  for (const QUuid &key : order_) {
    list.append(pairs_.at(key).node);
  }
  return list;
}

void SequenceFlow::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  const ColorScheme scheme = schemeFor(this);
  // A child can't paint outside its own rectangle, so the shadows are drawn here, under the cards.
  // The reach widens the test below, as a shadow may need painting where its card does not.
  const double reach = glassShadowReach(glassCardShadow);
  for (const auto &[key, pair] : pairs_) {
    FlowNode *node = pair.node;
    const QRectF card = QRectF(node->geometry());
    if (!node->isVisible() ||
        !event->rect().intersects(card.adjusted(-reach, -reach, reach, reach).toAlignedRect())) {
      continue;
    }
    // Set afresh per card, so a shadow fades in with its own card and one card's opacity does not
    // carry over to the next.
    painter.setOpacity(node->entrance().value());
    paintGlassShadow(painter, card, FlowNode::radius, glassCardShadow, scheme);
  }
}

} // namespace vto
