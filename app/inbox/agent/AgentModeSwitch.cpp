/*
 * Shows the current agent mode as a title and description beside a two-part capsule that asks for
 * the other mode. A press does not change anything here: the widget emits a signal, and the
 * display moves once its owner calls `setState`. That call stores the three flags and runs
 * `refresh`, which derives the texts and each segment's selection, input gate and opacity from
 * them. The segments ease between their two looks, except at construction, where they are settled
 * at once.
 */
#include "inbox/agent/AgentModeSwitch.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double agentModeControlPad = Tokens::Space::s1;
constexpr int agentModeControlMinWidth = 320;
constexpr double agentModeSegmentHeight = 32;
constexpr double agentModeSegmentPadX = Tokens::Space::s3;
constexpr Animation agentModeSelect{0.18, Motion::easeOut};

// Used both to measure and to draw the title, so the width in the size hint fits the text as
// painted.
QFont agentModeSegmentFont() {
  QFont font = VtoType::small();
  font.setWeight(QFont::DemiBold);
  return font;
}

// One half of the capsule: its title on a capsule filled with the action colour while
// selected. It takes presses only while its owner lets it act, and is dimmed, never drawn
// disabled, while blocked.
class AgentModeSegment final : public VtoControl {
public:
  explicit AgentModeSegment(const QString &title) : title_(title) {
    selected_.setOwner(this);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(agentModeSegmentHeight));
  }

  // The segment stays enabled as a widget while it may not act, so blocking it does not bring in a
  // disabled look. The gate is `acts_`, which `set` receives from the owner.
  bool acceptsInput() const override { return isEnabled() && acts_; }

  void set(bool selected, bool acts, double opacity) {
    // Compares with the target, not with the value shown at this moment. A refresh during the ease
    // therefore does not start it again, and one with the opposite state turns it round.
    if (selected_.target() != (selected ? 1.0 : 0.0)) {
      selected_.animateTo(selected ? 1 : 0, Motion::resolved(agentModeSelect, reduceMotion()));
    }
    setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
    const bool changed = acts_ != acts || opacity_ != opacity;
    // Both fields are stored before the notification, so whatever asks `acceptsInput` because of
    // it gets the new answer.
    acts_ = acts;
    opacity_ = opacity;
    if (changed) {
      inputStateChanged();
      update();
    }
  }
  // Jumps to the state without the ease, for the first showing.
  void settle() { selected_.jumpTo(selected_.target()); }
  double opacity() const { return opacity_; }

  QSize sizeHint() const override {
    const QFontMetricsF metrics(agentModeSegmentFont());
    // Rounded up, because a fraction of a pixel lost here could leave the title without enough
    // room.
    return QSize(int(std::ceil(metrics.horizontalAdvance(title_) + 2 * agentModeSegmentPadX)),
                 int(agentModeSegmentHeight));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const double shown = selected_.value();
    const QRectF bounds = rect();
    // `shown` runs from 0 for unselected to 1 for selected. The fill's own alpha is multiplied by
    // it, so a translucent action colour keeps its final strength, and at 0 the fill is skipped.
    if (shown > 0) {
      QColor fill = resolved(Palette::action, this);
      fill.setAlphaF(fill.alphaF() * shown);
      ControlPaint::fill(painter, bounds, bounds.height() / 2, fill);
    }
    const QColor off = resolved(Palette::textSecondary, this);
    const QColor on = resolved(Palette::textOnBrand, this);
    // Blends each channel in step with the fill. With red at 0.2 when off and 1.0 when on, a
    // `shown` of 0.25 gives 0.2 + 0.8 * 0.25 = 0.4.
    const QColor text = QColor::fromRgbF(float(off.redF() + (on.redF() - off.redF()) * shown),
                                         float(off.greenF() + (on.greenF() - off.greenF()) * shown),
                                         float(off.blueF() + (on.blueF() - off.blueF()) * shown));
    painter.setPen(text);
    painter.setFont(agentModeSegmentFont());
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, title_);
  }

private:
  QString title_;
  AnimatedValue selected_;
  bool acts_ = false;
  double opacity_ = 1;
};

// The capsule around the two segments, its outline drawn over them.
class AgentModeCapsule final : public QWidget {
public:
  AgentModeCapsule() {
    setMinimumWidth(agentModeControlMinWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel pen inside the widget's edge, so the outline is
    // neither clipped nor spread over two pixels.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(resolved(Palette::borderDefault, this), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
  }
};

// The cast is unchecked. It holds because the constructor fills both `draft_` and `auto_` with an
// AgentModeSegment, and another kind of control there would make it undefined behaviour.
AgentModeSegment *agentModeSegment(VtoControl *control) {
  return static_cast<AgentModeSegment *>(control);
}

} // namespace

AgentModeSwitch::AgentModeSwitch(QWidget *parent) : QWidget(parent) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto *texts = new QVBoxLayout;
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(int(Tokens::Space::s1));
  title_ =
      new TextBlock(modeTitle(false), vtoText(Tokens::Typography::heading, Palette::textPrimary),
                    false, Qt::AlignLeft | Qt::AlignVCenter);
  description_ = new TextBlock(modeDescription(false),
                               vtoText(Tokens::Typography::small, Palette::textSecondary), true,
                               Qt::AlignLeft | Qt::AlignTop);
  texts->addWidget(title_);
  texts->addWidget(description_);
  row->addLayout(texts, 1);
  row->addSpacing(int(Tokens::Space::s3));

  control_ = new AgentModeCapsule;
  control_->setAccessibleName(QStringLiteral("Agent mode"));
  auto *segments = new QHBoxLayout(control_);
  const int pad = int(agentModeControlPad);
  // The padding keeps the segments clear of the capsule's outline, and the equal stretch given
  // below makes them the same width.
  segments->setContentsMargins(pad, pad, pad, pad);
  segments->setSpacing(0);
  auto *draft = new AgentModeSegment(segmentTitle(Segment::draft));
  auto *autoMode = new AgentModeSegment(segmentTitle(Segment::autoMode));
  // The members hold the general control type, while the typed locals stay at hand for the calls
  // to `settle` at the end.
  draft_ = draft;
  auto_ = autoMode;
  for (AgentModeSegment *segment : {draft, autoMode}) {
    segments->addWidget(segment, 1);
  }
  vtoTooltip(draft_, segmentTooltip(Segment::draft), TooltipPlacement::bottom);
  vtoTooltip(auto_, segmentTooltip(Segment::autoMode), TooltipPlacement::bottom);
  // `click()` from assistive technology skips the segment's own gate: ask again.
  connect(draft_, &QAbstractButton::clicked, this, [this] {
    // The signal is only a request. The selection stays as it is until the owner answers with
    // `setState`, so a refused change leaves nothing to undo.
    if (acts(Segment::draft)) {
      emit draftPressed();
    }
  });
  connect(auto_, &QAbstractButton::clicked, this, [this] {
    if (acts(Segment::autoMode)) {
      emit autoPressed();
    }
  });
  row->addWidget(control_, 0, Qt::AlignTop);
  // `refresh` sets the segments' targets and may start the ease; the two `settle` calls then jump
  // to those targets. In the other order the jump would come too early and the first showing would
  // animate.
  refresh();
  draft->settle();
  autoMode->settle();
}

QString AgentModeSwitch::modeTitle(bool autoOn) {
  return autoOn ? QStringLiteral("Auto mode") : QStringLiteral("Draft mode");
}

QString AgentModeSwitch::modeDescription(bool autoOn) {
  return autoOn ? QStringLiteral("Your AI replies and follows up by itself on campaigns in Active "
                                 "and chats you switch on.")
                : QStringLiteral("You approve every reply before it sends. Each one you send or "
                                 "edit trains your AI.");
}

QString AgentModeSwitch::segmentTitle(Segment segment) {
  return segment == Segment::draft ? QStringLiteral("Draft mode") : QStringLiteral("Auto mode");
}

QString AgentModeSwitch::segmentTooltip(Segment segment) {
  return segment == Segment::draft
             ? QStringLiteral("Draft mode trains your AI before it goes full auto, so it sets "
                              "appointments and replies to 100% your standard. Nothing sends "
                              "until you approve it.")
             : QStringLiteral("Auto mode replies and follows up by itself. Anything it isn\u2019t "
                              "sure of still comes to you first.");
}

void AgentModeSwitch::setState(bool autoOn, bool locked, bool autoLocked) {
  // The owner may call this as often as it likes: with the same three flags nothing is set or
  // repainted.
  if (autoOn_ == autoOn && locked_ == locked && autoLocked_ == autoLocked) {
    return;
  }
  autoOn_ = autoOn;
  locked_ = locked;
  autoLocked_ = autoLocked;
  refresh();
}

// A segment acts only when it would change the mode, so at most one of the two does. With auto
// off, the draft segment is idle and the auto segment acts unless `autoLocked_` is set. `locked_`
// is read only for the way back to draft, so blocking both directions takes both flags.
bool AgentModeSwitch::acts(Segment segment) const {
  return segment == Segment::draft ? autoOn_ && !locked_ : !autoOn_ && !autoLocked_;
}

double AgentModeSwitch::opacity(Segment segment) const {
  // Dims a segment that would act but for its lock. With auto on and `locked_` set, the draft
  // segment is dimmed while the selected auto segment stays at 1, so the current mode remains
  // clear.
  const bool blocked = segment == Segment::draft ? locked_ && autoOn_ : autoLocked_ && !autoOn_;
  return blocked ? dimmed : 1.0;
}

VtoControl *AgentModeSwitch::segment(Segment segment) const {
  return segment == Segment::draft ? draft_ : auto_;
}

// Works everything out from the three flags on each call, so it can be repeated freely. Both
// segments are set together, which keeps exactly one of them selected.
void AgentModeSwitch::refresh() {
  title_->setText(modeTitle(autoOn_));
  description_->setText(modeDescription(autoOn_));
  agentModeSegment(draft_)->set(!autoOn_, acts(Segment::draft), opacity(Segment::draft));
  agentModeSegment(auto_)->set(autoOn_, acts(Segment::autoMode), opacity(Segment::autoMode));
}

} // namespace vto
