/*
 * Shows one reviewed draft as a card: a summary line that is one large button, and details that
 * unfold below it. A click is passed on through toggled; setOpen is what changes the row. The
 * first opening builds the details and wraps them in a reveal widget, which later openings reuse.
 * The reveal follows the shared frame clock to set its height, while the chevron turns for the
 * same length of time. buildDetails also keeps the texts it shows, and the accessors report them
 * only while the row is open.
 */
#include "inbox/DraftsHistoryRow.h"

#include "inbox/DraftWords.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int draftsHistoryRowAvatar = 32;
constexpr double draftsHistoryRowIcon = 14;
constexpr double draftsHistoryRowStroke = 1.75;
constexpr double draftsHistoryRowBlockRadius = 8;
// Opening and closing a row, its chevron's turn and its details' height, take this long.
constexpr double draftsHistoryRowTurn = 0.2;

// A small icon in one colour, turned by `turn` half-turns about its centre.
class DraftsHistoryRowIcon final : public QWidget {
public:
  DraftsHistoryRowIcon(const QString &icon, ThemedColor color, QWidget *parent)
      : QWidget(parent), icon_(icon), color_(color) {
    setFixedSize(int(draftsHistoryRowIcon), int(draftsHistoryRowIcon));
    turn_.setOwner(this);
  }
  // A turn of 0 is upright and 1 is upside down. An icon that is not on screen jumps straight to
  // its end position, as nobody would see the motion.
  void turnTo(double turn, bool animated) {
    if (animated && isVisible()) {
      turn_.animateTo(
          turn, Motion::resolved(Animation{draftsHistoryRowTurn, Motion::easeOut}, reduceMotion()));
    } else {
      turn_.jumpTo(turn);
    }
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Rotation works about the painter's origin, so the origin is moved to the centre and back
    // again. A turn of 0.5 gives 90 degrees, and 1 gives 180, which makes the down chevron point
    // up.
    painter.translate(centre);
    painter.rotate(180 * turn_.value());
    painter.translate(-centre);
    Icon(icon_, draftsHistoryRowIcon, draftsHistoryRowStroke)
        .paint(painter, QRectF(rect()), color_.resolved(schemeFor(this)));
  }

private:
  QString icon_;
  ThemedColor color_;
  AnimatedValue turn_{0};
};

// The contact's initials on a round tint.
class DraftsHistoryRowAvatar final : public QWidget {
public:
  DraftsHistoryRowAvatar(const QString &text, QWidget *parent) : QWidget(parent), text_(text) {
    setFixedSize(draftsHistoryRowAvatar, draftsHistoryRowAvatar);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    // No pen for the circle, so that it gets no outline; the text below needs one again.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::brandSoft.resolved(scheme));
    painter.drawEllipse(rect());
    painter.setPen(Palette::textPrimary.resolved(scheme));
    painter.setFont(VtoType::font(Tokens::Typography::caption));
    painter.drawText(rect(), Qt::AlignCenter, text_);
  }

private:
  QString text_;
};

// The summary line: the whole line is the button.
class DraftsHistoryRowSummary final : public VtoControl {
public:
  using VtoControl::VtoControl;

protected:
  // Leaves out the base control's own drawing: the labels placed on it make up the line, and the
  // card shows through behind them.
  void paintEvent(QPaintEvent *) override {}
};

// A titled (or untitled) text on a soft rounded background, selectable, as tall as its text.
class DraftsHistoryRowBlock final : public QWidget {
public:
  DraftsHistoryRowBlock(const QString &title, const QString &text, QWidget *parent)
      : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    const int pad = int(Tokens::Space::s3);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(int(Tokens::Space::s2));
    // An empty title adds no row, so an untitled block starts directly with its text.
    if (!title.isEmpty()) {
      column->addWidget(new TextBlock(title,
                                      vtoText(Tokens::Typography::caption, Palette::textMuted),
                                      false, Qt::AlignLeft, this));
    }
    auto *body = new TextBlock(text, vtoText(Tokens::Typography::body, Palette::textPrimary), true,
                               Qt::AlignLeft | Qt::AlignTop, this);
    body->setAccessibleName(text);
    column->addWidget(body);
    // Takes up any spare height, so the text stays at the top when the block is taller than its
    // content.
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Palette::surfaceAlt.resolved(schemeFor(this));
    // Scales the colour's own opacity instead of replacing it: an opaque colour ends at 0.6, one
    // at 0.5 ends at 0.3.
    fill.setAlphaF(fill.alphaF() * 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), draftsHistoryRowBlockRadius,
                            draftsHistoryRowBlockRadius);
  }
};

} // namespace

// Shows the open row's details at a share of their natural height, cut at the bottom, so that
// they grow into place and fold away with the row's motion. The share moves on the shared frame
// clock, which repaints the row (always on screen) while it moves.
class DraftsHistoryRowReveal final : public QWidget {
public:
  DraftsHistoryRowReveal(QWidget *content, QWidget *owner)
      : QWidget(owner), content_(content), owner_(owner) {
    content_->setParent(this);
    // setParent hides a widget, so the content is shown again here; from then on its visibility
    // follows this widget's.
    content_->show();
    // The row is the owner, not this widget, which is hidden while the row is closed.
    share_.setOwner(owner);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Starts with no height and hidden, so a newly built reveal takes no room until openTo is
    // called.
    setFixedHeight(0);
    hide();
    connect(&FrameClock::shared(), &FrameClock::frame, this, &DraftsHistoryRowReveal::follow);
  }

  void openTo(bool open, bool animated) {
    const double target = open ? 1 : 0;
    if (animated && owner_->isVisible()) {
      share_.animateTo(target, Motion::resolved(Animation{draftsHistoryRowTurn, Motion::easeOut},
                                                reduceMotion()));
    } else {
      share_.jumpTo(target);
    }
    // Called directly so that a jump takes effect without waiting for a frame, and so that an
    // opening makes the widget visible before its first step.
    follow();
  }

  // Measured at the present width, because wrapped text grows taller as the row narrows. The
  // result counts only once the layout has given this widget its width; resizeEvent measures again
  // when that happens.
  int naturalHeight() const {
    return content_->hasHeightForWidth() ? content_->heightForWidth(width())
                                         : content_->sizeHint().height();
  }

protected:
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    // The content gets its full natural height even when this widget is shorter. That makes the
    // parent cut it off at the bottom instead of the layout squeezing it.
    content_->setGeometry(0, 0, width(), naturalHeight());
    follow();
  }

private:
  void follow() {
    const double share = share_.value();
    // The share keeps the widget visible while it closes, and the target makes it visible at the
    // start of an opening, when the share is still 0. Both are 0 only once it is fully closed.
    setVisible(share > 0 || share_.target() > 0);
    // With a natural height of 241, a share of 0.5 gives 120.5, rounded to 121 pixels.
    const int now = share > 0 ? int(std::round(share * naturalHeight())) : 0;
    // This test also ends a cycle: setFixedHeight causes a resizeEvent, which calls follow again,
    // and the second pass finds the height already right.
    if (now != height()) {
      setFixedHeight(now);
    }
  }

  QWidget *content_;
  QWidget *owner_;
  AnimatedValue share_{0};
};

// Builds the summary alone; the details wait for the first opening. The given time is used once,
// for the age shown on the line, so that text does not advance by itself.
DraftsHistoryRow::DraftsHistoryRow(const ReviewDraft &item, const QString &tab, bool member,
                                   const QDateTime &now, QWidget *parent)
    : QWidget(parent), item_(item), tab_(tab), member_(member) {
  vtoCardSurface(this, CardSurface{16, Palette::surfaceCard, Palette::borderSubtle, true});
  const Draft &draft = item_.draft;
  const QString name = item_.thread.displayName();
  auto *column = new QVBoxLayout(this);
  // The column has no margins because the summary and the details each bring their own padding,
  // which lets the button reach the card's edges.
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto *summary = new DraftsHistoryRowSummary(this);
  summary_ = summary;
  summary->setAccessibleName(name);
  // Its preferred width is the whole preview on one line; it takes the row's width instead,
  // and the preview is cut to fit.
  summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto *line = new QHBoxLayout(summary);
  const int pad = int(Tokens::Space::s3);
  line->setContentsMargins(pad, pad, pad, pad);
  line->setSpacing(int(Tokens::Space::s3));
  line->addWidget(new DraftsHistoryRowAvatar(initials(name), summary));
  auto *names = new QVBoxLayout;
  names->setSpacing(2);
  names->addWidget(new TextBlock(name,
                                 vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                 false, Qt::AlignLeft, summary));
  auto *preview = new TextBlock(historyPreview(draft.body),
                                vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                Qt::AlignLeft, summary);
  // preview() finds the block by this name, so the two must change together.
  preview->setObjectName(QStringLiteral("preview"));
  names->addWidget(preview);
  // The names take all the spare width, which pushes the badges, the time and the chevron to the
  // right.
  line->addLayout(names, 1);
  line->addSpacing(int(Tokens::Space::s3));

  const std::optional<QString> reason = historyReason(draft);
  if (tab_ == QLatin1String("skipped") && reason) {
    auto *badge = new VtoBadge(*reason, BadgeTone::neutral, false, false, summary);
    // Kept so that setOpen can hide it while the row is open, when the "Why" line gives the same
    // reason. The badges below stay in both states, so their texts go into badgeTexts_ instead.
    reasonBadge_ = badge;
    line->addWidget(badge);
  }
  if (draft.reviewOutcome == QLatin1String("replaced")) {
    line->addWidget(new VtoBadge(QStringLiteral("You wrote your own"), BadgeTone::neutral, false,
                                 false, summary));
    badgeTexts_ << QStringLiteral("You wrote your own");
  }
  if (const std::optional<QString> picked = historyPickedBadge(draft.reviewStyle)) {
    line->addWidget(new VtoBadge(*picked, BadgeTone::neutral, false, false, summary));
    badgeTexts_ << *picked;
  }
  line->addWidget(new TextBlock(
      Format::relative(draft.reviewedAt ? draft.reviewedAt : draft.createdAt, now),
      vtoText(Tokens::Typography::caption, Palette::textMuted), false, Qt::AlignRight, summary));
  auto *chevron =
      new DraftsHistoryRowIcon(QString(Icons::chevronDown), Palette::textMuted, summary);
  // setOpen looks the chevron up by this name. The icon class has no Q_OBJECT, so findChild can
  // tell it from other widgets by name alone, and the name must stay unique within the summary.
  chevron->setObjectName(QStringLiteral("chevron"));
  line->addWidget(chevron);
  connect(summary, &QAbstractButton::clicked, this, &DraftsHistoryRow::toggled);
  column->addWidget(summary);
}

QString DraftsHistoryRow::preview() const {
  const auto *text = summary_->findChild<TextBlock *>(QStringLiteral("preview"));
  return text != nullptr ? text->text() : QString();
}

QStringList DraftsHistoryRow::badges() const {
  QStringList shown;
  // The reason comes first, as on the line itself. The cast holds because the constructor stores
  // nothing but a VtoBadge here.
  if (reasonBadge_ != nullptr && !open_) {
    shown << static_cast<VtoBadge *>(reasonBadge_)->text();
  }
  return shown + badgeTexts_;
}

QString DraftsHistoryRow::whyLine() const {
  // The text outlives closing, since the details are built once and kept, so open_ decides whether
  // it counts as shown. The blocks and the learned line work the same way.
  return open_ ? whyLine_ : QString();
}

QList<std::pair<QString, QString>> DraftsHistoryRow::blocks() const {
  return open_ ? blocks_ : QList<std::pair<QString, QString>>();
}

QString DraftsHistoryRow::learnedLine() const {
  return open_ ? learnedLine_ : QString();
}

void DraftsHistoryRow::setOpen(bool open) {
  // A repeated call with the same state must not restart the motion.
  if (open == open_) {
    return;
  }
  open_ = open;
  // Has to come before the reveal is used, because buildDetails is what creates it.
  if (open_ && details_ == nullptr) {
    buildDetails();
  }
  if (reveal_ != nullptr) {
    reveal_->openTo(open_, true);
  }
  if (reasonBadge_ != nullptr) {
    reasonBadge_->setVisible(!open_);
  }
  if (auto *chevron = summary_->findChild<DraftsHistoryRowIcon *>(QStringLiteral("chevron"))) {
    chevron->turnTo(open_ ? 1 : 0, true);
  }
}

void DraftsHistoryRow::buildDetails() {
  const Draft &draft = item_.draft;
  details_ = new QWidget(this);
  auto *column = new QVBoxLayout(details_);
  const int pad = int(Tokens::Space::s3);
  // No padding at the top, as the summary's bottom padding already separates the two.
  column->setContentsMargins(pad, 0, pad, pad);
  column->setSpacing(int(Tokens::Space::s3));
  const VtoTextStyle secondary = vtoText(Tokens::Typography::small, Palette::textSecondary);

  const std::optional<QString> reason = historyReason(draft);
  if (tab_ == QLatin1String("skipped") && reason) {
    whyLine_ = QStringLiteral("Why: ") + *reason;
    column->addWidget(new TextBlock(whyLine_, secondary, true, Qt::AlignLeft, details_));
  }
  const bool replaced = draft.reviewOutcome == QLatin1String("replaced");
  // A replaced draft was answered with the reviewer's own text, which may be absent; otherwise the
  // draft's body is what counts as sent.
  const std::optional<QString> sent = replaced ? draft.reviewText : std::optional(draft.body);
  if (tab_ == QLatin1String("edited") && sent) {
    // With an AI text "A" and a body "B", an edited draft that was not replaced shows "A" beside
    // "B". If no AI text is stored, the body appears on both sides.
    blocks_ = {{QStringLiteral("The AI wrote"), draft.aiBody.value_or(draft.body)},
               {QStringLiteral("You sent"), *sent}};
  } else {
    // One untitled block serves the other tabs, and also an edited draft that was replaced but has
    // no review text. A replaced draft shows the AI's words where they are stored, and the body if
    // not.
    blocks_ = {{QString(), replaced && draft.aiBody ? *draft.aiBody : draft.body}};
  }
  auto *texts = new QHBoxLayout;
  texts->setSpacing(int(Tokens::Space::s3));
  // as_const keeps the loop from detaching the shared list. The equal stretch below gives two
  // blocks the same share of the width.
  for (const auto &[title, text] : std::as_const(blocks_)) {
    texts->addWidget(new DraftsHistoryRowBlock(title, text, details_), 1, Qt::AlignTop);
  }
  column->addLayout(texts);

  if (const std::optional<QString> learned = historyLearnedLine(draft)) {
    learnedLine_ = *learned;
    auto *row = new QHBoxLayout;
    row->setSpacing(int(Tokens::Space::s2));
    row->addWidget(
        new DraftsHistoryRowIcon(QString(Icons::learned), Palette::textSecondary, details_));
    row->addWidget(new TextBlock(learnedLine_, secondary, true, Qt::AlignLeft, details_), 1);
    column->addLayout(row);
  }

  auto *actions = new QHBoxLayout;
  actions->setSpacing(int(Tokens::Space::s2));
  // On other tabs, or for someone who is not a member, putBack_ stays null.
  if (tab_ == QLatin1String("skipped") && member_) {
    putBack_ = new VtoButton(QStringLiteral("Put back"), std::nullopt, ButtonVariant::primary,
                             ButtonSize::md);
    connect(putBack_, &QAbstractButton::clicked, this, &DraftsHistoryRow::putBackClicked);
    actions->addWidget(putBack_);
  }
  openChat_ = new VtoButton(QStringLiteral("Open the chat"), QString(Icons::arrowUpRight),
                            ButtonVariant::secondary, ButtonSize::md);
  connect(openChat_, &QAbstractButton::clicked, this, &DraftsHistoryRow::openChatClicked);
  actions->addWidget(openChat_);
  actions->addStretch(1);
  // The buttons were made without a parent; adding their row to this layout makes them children of
  // details_.
  column->addLayout(actions);
  // Moves details_ out of the row and into the reveal, which from here on sets its geometry.
  reveal_ = new DraftsHistoryRowReveal(details_, this);
  // The cast relies on the QVBoxLayout that the constructor installs on the row.
  static_cast<QVBoxLayout *>(layout())->addWidget(reveal_);
}

// The height on screen right now, which is below the natural one while the row moves. It is 0
// before the first opening, after closing, and while the row itself is hidden.
int DraftsHistoryRow::detailsHeight() const {
  return reveal_ != nullptr && reveal_->isVisible() ? reveal_->height() : 0;
}

// Does not depend on the motion: a closed row that was opened before still reports its full
// height.
int DraftsHistoryRow::detailsNaturalHeight() const {
  return reveal_ != nullptr ? reveal_->naturalHeight() : 0;
}

} // namespace vto
