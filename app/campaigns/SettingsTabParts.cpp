/*
 * Shows a settings form's tag choices and inboxes, and reports what the user clicks without
 * changing the ticks itself. InboxList drops archived mailboxes, turns the others into plain Row
 * values and hands them to InboxRows, which paints them and maps clicks back to rows by height
 * alone. A click travels up as a signal carrying the wanted state; the tick on screen changes when
 * showInboxes or followTicks reads the editor again. The kept list of mailboxes and the painted
 * rows must stay in the same order, because ticks are matched by index.
 */
#include "campaigns/SettingsTabParts.h"

#include "campaigns/CampaignSettingsEditor.h"
#include "campaigns/TagChip.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/mailboxes/Mailbox.h"
#include "tables/layouts/FlowRow.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vto::settingstab {

namespace {

constexpr double chipSpacing = Tokens::Space::s1_5;
constexpr int newTagWidth = 240;
constexpr int todayWidth = 110;
constexpr int rowPad = int(Tokens::Space::s2);

// A status other than these three falls through to the neutral tone.
BadgeTone statusTone(const MailboxStatus &status) {
  if (status == MailboxStatus::active) {
    return BadgeTone::success;
  }
  if (status == MailboxStatus::paused) {
    return BadgeTone::warning;
  }
  if (status == MailboxStatus::failed) {
    return BadgeTone::danger;
  }
  return BadgeTone::neutral;
}

} // namespace

QString readinessText(const QString &reason) {
  QString text = reason;
  return text.replace(u'_', u' ');
}

// A mailbox without campaign data counts as 0 sent. The limit is sendLimit when set, else
// dailyCap: 12 sent with no sendLimit and a dailyCap of 40 reads "12 of 40 today".
QString todayText(const Mailbox &mailbox) {
  const qint64 sent = mailbox.campaign ? mailbox.campaign->sentToday : 0;
  return Format::num(sent) + QStringLiteral(" of ") +
         Format::num(mailbox.sendLimit.value_or(mailbox.dailyCap)) + QStringLiteral(" today");
}

// --- Tag area ------------------------------------------------------------------------------

TagArea::TagArea(bool adding, QWidget *parent) : QWidget(parent) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s2));
  empty_ = new TextBlock(adding ? QStringLiteral("No tags yet. Type one below.")
                                : QStringLiteral("No tags yet. Tag inboxes on the Accounts page."),
                         vtoText(Tokens::Typography::small, Palette::textMuted), true,
                         Qt::AlignLeft | Qt::AlignTop, this);
  flow_ = new QWidget(this);
  flowLayout_ = new FlowRow(chipSpacing, flow_);
  column->addWidget(empty_);
  column->addWidget(flow_);
  // Without adding, newTag_ stays null, which setNewTag checks for and callers of newTagField must
  // expect.
  if (adding) {
    newTag_ = new VtoTextField(QStringLiteral("New tag, then Return"), QString(),
                               QString(Icons::tag), 32, false, true, this);
    newTag_->setFixedWidth(newTagWidth);
    newTag_->editor()->setAccessibleName(QStringLiteral("New tag"));
    connect(newTag_, &VtoTextField::textChanged, this, &TagArea::newTagEdited);
    connect(newTag_, &VtoTextField::submitted, this, &TagArea::newTagSubmitted);
    column->addWidget(newTag_, 0, Qt::AlignLeft);
  }
}

void TagArea::show(const QList<QString> &choices, const QSet<QString> &on) {
  empty_->setVisible(choices.isEmpty());
  flow_->setVisible(!choices.isEmpty());
  if (choices != choices_) {
    choices_ = choices;
    for (TagChip *chip : std::as_const(chips_)) {
      // Deletion waits for the event loop, so the old chips are hidden now to keep them from
      // showing beside the new ones. The delay also lets a chip whose click led here finish its
      // signal.
      chip->hide();
      chip->deleteLater();
    }
    chips_.clear();
    chips_.reserve(choices.size());
    for (const QString &tag : choices) {
      auto *chip = new TagChip(tag, on.contains(tag), flow_);
      // The tag is captured by value, since the loop's reference does not outlive this call.
      connect(chip, &QAbstractButton::clicked, this, [this, tag] { emit toggled(tag); });
      flowLayout_->addWidget(chip);
      chips_.append(chip);
    }
    return;
  }
  for (TagChip *chip : std::as_const(chips_)) {
    // The chip's text is the key into the set, so it has to stay equal to the tag.
    chip->setOn(on.contains(chip->text()));
  }
}

// Equal text is skipped, so an owner that hands back what newTagEdited just reported does not set
// the field again while the user types.
void TagArea::setNewTag(const QString &text) {
  if (newTag_ != nullptr && newTag_->text() != text) {
    newTag_->setText(text);
  }
}

// --- Inbox rows ----------------------------------------------------------------------------

namespace {

constexpr double boxSide = Tokens::Size::iconSm;
constexpr double boxRadius = Tokens::Radius::rxs;
constexpr double checkSize = Tokens::Size::iconXs;
constexpr double checkStroke = 2.5;
constexpr double offFillOpacity = 0.025;
constexpr double itemGap = Tokens::Space::s3;
constexpr double hintGap = Tokens::Space::s2;
constexpr double disabledOpacity = 0.5;

} // namespace

InboxRows::InboxRows(QWidget *parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The rows paint no background of their own, so Qt must keep drawing what lies behind them.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// The stamps are made without a parent, so nothing else deletes them.
InboxRows::~InboxRows() {
  qDeleteAll(stamps_);
}

// Painting, hit testing and the size hint all go through this one height, so they agree. The line
// is rounded up before the padding is added: 16.4 counts as 17.
int InboxRows::rowHeight() {
  const double line = std::max(boxSide, QFontMetricsF(VtoType::body()).height());
  return int(std::ceil(line)) + 2 * rowPad;
}

void InboxRows::setRows(QList<Row> rows) {
  rows_ = std::move(rows);
  // A remembered press is an index into the old rows and could point at a different inbox in the
  // new ones.
  pressed_ = -1;
  updateGeometry();
  update();
}

// The index must be within the current rows; it is not checked here.
void InboxRows::setTick(qsizetype index, bool ticked, bool viaTag) {
  Row &row = rows_[index];
  if (row.ticked != ticked || row.viaTag != viaTag) {
    row.ticked = ticked;
    row.viaTag = viaTag;
    update(rowRect(index));
  }
}

QRect InboxRows::rowRect(qsizetype index) const {
  return QRect(0, int(index) * rowHeight(), width(), rowHeight());
}

QSize InboxRows::sizeHint() const {
  return QSize(400, int(rows_.size()) * rowHeight());
}

QSize InboxRows::minimumSizeHint() const {
  // Width may shrink to nothing because paintRow elides the text, but the height always holds
  // every row.
  return QSize(0, sizeHint().height());
}

// Returns -1 outside the rows. Integer division rounds toward zero, so with rows 36 high a y of -5
// would give row 0; the y >= 0 test rules that out. A y of 80 gives row 2, or -1 if there are only
// two rows.
qsizetype InboxRows::rowAt(int y) const {
  const qsizetype index = y / rowHeight();
  return y >= 0 && index < rows_.size() ? index : -1;
}

// Rows with the same status and tone share one badge, so a long list needs only a few widgets. The
// lookup inserts a null entry for a new key and fills it through the reference. No layout ever
// sizes these badges, hence the resize to the hint.
VtoBadge *InboxRows::stamp(const Row &row) const {
  const QString key = row.status + u'\n' + QString::number(int(row.tone));
  VtoBadge *&badge = stamps_[key];
  if (badge == nullptr) {
    badge = new VtoBadge(row.status, row.tone, true, false);
    badge->resize(badge->sizeHint());
  }
  return badge;
}

void InboxRows::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Starts at the row under the top of the damaged area and stops at the first one below it. With
  // rows 36 high, an area from 400 to 760 paints rows 11 to 21.
  const int first = std::max(0, event->rect().top() / rowHeight());
  for (qsizetype i = first; i < rows_.size(); ++i) {
    const QRect rect = rowRect(i);
    if (rect.top() > event->rect().bottom()) {
      break;
    }
    paintRow(painter, rows_.at(i), rect);
  }
}

void InboxRows::paintRow(QPainter &painter, const Row &row, const QRect &rect) const {
  const ColorScheme scheme = schemeFor(this);
  // QRect's centre is a whole pixel, so the half moves to that pixel's middle: a row 37 high at
  // the top gives 18.5.
  const double centre = rect.center().y() + 0.5;
  painter.save();
  if (!isEnabled()) {
    painter.setOpacity(disabledOpacity);
  }
  // The trailing items, right to left: today's count, the badge, the reason, "via tag".
  double right = rect.right() + 1;
  const VtoTextStyle muted = vtoText(Tokens::Typography::small, Palette::textMuted);
  muted.draw(painter, QRectF(right - todayWidth, rect.top(), todayWidth, rect.height()), row.today,
             scheme, Qt::AlignRight | Qt::AlignVCenter);
  // The count has a fixed width whatever its text, so the badges of all rows end at the same x.
  right -= todayWidth + itemGap;
  VtoBadge *badge = stamp(row);
  const QSize badgeSize = badge->size();
  right -= badgeSize.width();
  painter.save();
  painter.translate(right, centre - badgeSize.height() / 2.0);
  // DrawChildren without the window background flag leaves the row visible behind the badge.
  badge->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.restore();
  right -= itemGap;
  const VtoTextStyle caption = vtoText(Tokens::Typography::caption, Palette::warningText);
  if (!row.reason.isEmpty()) {
    const double w = caption.measure(row.reason).width();
    caption.draw(painter, QRectF(right - w, rect.top(), w, rect.height()), row.reason, scheme,
                 Qt::AlignRight | Qt::AlignVCenter);
    right -= w + itemGap;
  }
  if (row.viaTag) {
    const VtoTextStyle hint = vtoText(Tokens::Typography::caption, Palette::textHint);
    const QString via = QStringLiteral("via tag");
    const double w = hint.measure(via).width();
    hint.draw(painter, QRectF(right - w, rect.top(), w, rect.height()), via, scheme,
              Qt::AlignRight | Qt::AlignVCenter);
    right -= w + itemGap;
  }

  // The tick box, greyed while the tick comes from a tag, then the address and name.
  painter.save();
  // Multiplied rather than set, so a tag-driven row in a disabled list drops to 0.25. The dimming
  // lasts until the restore below and so covers the address and name too.
  if (row.viaTag) {
    painter.setOpacity(painter.opacity() * disabledOpacity);
  }
  const QRectF box(rect.left(), centre - boxSide / 2, boxSide, boxSide);
  const QColor offFill = Palette::textPrimary.withOpacity(offFillOpacity).resolved(scheme);
  if (row.ticked) {
    ControlPaint::fill(painter, box, boxRadius, Palette::action.resolved(scheme));
    QRectF check(0, 0, checkSize, checkSize);
    check.moveCenter(box.center());
    ControlPaint::icon(painter, check, QString(Icons::check), Palette::textOnBrand.resolved(scheme),
                       checkStroke);
  } else {
    ControlPaint::fill(painter, box, boxRadius, offFill);
    ControlPaint::strokeInside(painter, box, boxRadius, Palette::borderStrong.resolved(scheme));
  }
  double x = box.right() + hintGap;
  const QFontMetricsF bodyMetrics(VtoType::body());
  // The address comes first and the name gets what remains. With x at 30 and right at 230 there is
  // room for 200; an address 150 wide leaves 50 less the gap for the name. The lower bound of 0
  // covers a row whose trailing items use up the width.
  const double room = std::max(0.0, right - x);
  const double labelWidth = std::min(bodyMetrics.horizontalAdvance(row.address), room);
  painter.setFont(VtoType::body());
  painter.setPen(Palette::textPrimary.resolved(scheme));
  painter.drawText(QRectF(x, rect.top(), labelWidth + 1, rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   bodyMetrics.elidedText(row.address, Qt::ElideRight, labelWidth));
  if (!row.displayName.isEmpty()) {
    x += labelWidth + hintGap;
    const double hintRoom = std::max(0.0, right - x);
    const QFontMetricsF smallMetrics(VtoType::small());
    painter.setFont(VtoType::small());
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(QRectF(x, rect.top(), hintRoom, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     smallMetrics.elidedText(row.displayName, Qt::ElideRight, hintRoom));
  }
  painter.restore();
  painter.restore();
  // Drawn after both restores, so the divider keeps full strength on dimmed rows.
  hairline(painter, QRectF(rect), Palette::borderSubtle.resolved(scheme), Edge::bottom);
}

void InboxRows::mousePressEvent(QMouseEvent *event) {
  pressed_ = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint().y()) : -1;
  event->accept();
}

// A click counts only if the left button went down and came up on the same row. Rows ticked
// through a tag emit nothing; for others the signal carries the opposite of the current tick, and
// the row itself is left unchanged.
void InboxRows::mouseReleaseEvent(QMouseEvent *event) {
  const qsizetype index = rowAt(event->position().toPoint().y());
  const bool click = event->button() == Qt::LeftButton && index >= 0 && index == pressed_;
  pressed_ = -1;
  if (click && !rows_.at(index).viaTag) {
    emit ticked(rows_.at(index).id, !rows_.at(index).ticked);
  }
  event->accept();
}

// paintRow dims a disabled list, so a change of the enabled state needs a repaint.
void InboxRows::changeEvent(QEvent *event) {
  if (event->type() == QEvent::EnabledChange) {
    update();
  }
  QWidget::changeEvent(event);
}

// --- Inbox list ----------------------------------------------------------------------------

InboxList::InboxList(QWidget *parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

// takeAt hands over the layout item but not its widget, so the two are freed separately. Nulling
// rows_ keeps followTicks off widgets about to be deleted. The kind is left for the caller to set.
void InboxList::clear() {
  while (QLayoutItem *item = layout_->takeAt(0)) {
    if (QWidget *old = item->widget()) {
      old->hide();
      old->deleteLater();
    }
    delete item;
  }
  rows_ = nullptr;
  shown_.clear();
}

void InboxList::showLoading() {
  // Repeated calls keep the skeleton lines already on screen.
  if (kind_ == Kind::loading) {
    return;
  }
  clear();
  kind_ = Kind::loading;
  layout_->setSpacing(int(Tokens::Space::s2));
  for (const double fraction : {0.7, 0.6, 0.65}) {
    layout_->addWidget(new SkeletonLine(fraction, 14, this));
  }
}

// Rebuilds on every call, since the new error may carry a different message.
void InboxList::showFailure(const APIError &error) {
  clear();
  kind_ = Kind::failure;
  layout_->setSpacing(0);
  layout_->addWidget(new VtoBanner(
      VtoBanner::Tone::danger,
      QStringLiteral("Couldn\u2019t load the inboxes. ") + error.userMessage(), this));
}

void InboxList::showInboxes(const QList<Mailbox> &mailboxes, const CampaignSettingsEditor &editor) {
  QList<Mailbox> shown;
  for (const Mailbox &m : mailboxes) {
    if (!m.archivedAt) {
      shown.append(m);
    }
  }
  const Kind kind = shown.isEmpty() ? Kind::empty : Kind::rows;
  // The kind has to be compared too: after loading or a failure shown_ is empty, so an empty
  // result would look unchanged by the list alone.
  if (kind != kind_ || shown != shown_) {
    clear();
    kind_ = kind;
    layout_->setSpacing(0);
    if (kind == Kind::empty) {
      layout_->addWidget(new TextBlock(
          QStringLiteral("No inboxes yet. Connect one on the Accounts page."),
          vtoText(Tokens::Typography::small, Palette::textMuted), true, Qt::AlignLeft, this));
    } else {
      QList<InboxRows::Row> rows;
      rows.reserve(shown.size());
      for (const Mailbox &m : shown) {
        InboxRows::Row row;
        row.id = m.id;
        row.address = m.address;
        row.displayName = m.displayName;
        // A reason is shown only when readiness is known, negative and explained; otherwise it
        // stays empty and paintRow gives it no space.
        if (m.sendReady && !m.sendReady->ready && m.sendReady->reason) {
          row.reason = readinessText(*m.sendReady->reason);
        }
        row.status = m.status.title();
        row.tone = statusTone(m.status);
        row.today = todayText(m);
        row.ticked = editor.inboxTicked(m);
        row.viaTag = editor.viaTag(m);
        rows.append(std::move(row));
      }
      rows_ = new InboxRows(this);
      rows_->setRows(std::move(rows));
      connect(rows_, &InboxRows::ticked, this, &InboxList::ticked);
      layout_->addWidget(rows_);
    }
    // Stored after clear(), which empties shown_. The new rows already carry current ticks, so
    // followTicks is not needed on this path.
    shown_ = std::move(shown);
    return;
  }
  followTicks(editor);
}

void InboxList::followTicks(const CampaignSettingsEditor &editor) {
  // Loading, failure and the empty text have no rows to tick.
  if (rows_ == nullptr) {
    return;
  }
  for (qsizetype i = 0; i < shown_.size(); ++i) {
    rows_->setTick(i, editor.inboxTicked(shown_.at(i)), editor.viaTag(shown_.at(i)));
  }
}

} // namespace vto::settingstab
