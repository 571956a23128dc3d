/*
 * Shows one agent draft and, when the session's role allows, the buttons to approve, edit or
 * reject it. The constructor builds header, subject, body and buttons once; without the role the
 * button pointers stay null, and later methods read a null reject_ as "may not act". Approving and
 * rejecting set busy_, run a coroutine on the store and clear busy_ through a guarded pointer.
 * Editing swaps body_ for a text area made on demand, with text_ holding the words typed and
 * refreshActions deriving the buttons from busy_, editing_ and text_. A change of editing state
 * also moves glide_, which applyGlide turns into the box's height.
 */
#include "inbox/DraftBox.h"

#include "inbox/ActionRow.h"
#include "inbox/InboxStore.h"

#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoTextArea.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/workspace/Role.h"
#include "overlays/widgets/MailText.h"
#include "overlays/widgets/MailTextView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int draftBoxPad = 16;
constexpr int draftBoxSpacing = 12;
constexpr int draftBoxRowSpacing = 8;
constexpr double draftBoxRadius = 8;
constexpr double draftBoxIconSize = 16;
constexpr double draftBoxIconStroke = 1.75;
constexpr double draftBoxLineSpacing = 4;
constexpr double draftBoxEditorHeight = 120;

// The sparkles mark of the agent in the brand's text colour.
class DraftBoxIcon final : public QWidget {
public:
  explicit DraftBoxIcon(QWidget *parent) : QWidget(parent) {
    setFixedSize(int(draftBoxIconSize), int(draftBoxIconSize));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is resolved at each paint, so a repaint after a theme change picks up the new
    // one.
    Icon(QString(Icons::sparkles), draftBoxIconSize, draftBoxIconStroke)
        .paint(painter, QRectF(rect()), resolved(Palette::brandText, this));
  }
};

} // namespace

// The role is checked once, here: a role that changes later neither adds nor removes the buttons.
DraftBox::DraftBox(InboxStore *store, Draft draft, QWidget *parent)
    : QWidget(parent), store_(store), draft_(std::move(draft)) {
  setAccessibleName(QStringLiteral("AI draft"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(draftBoxPad, draftBoxPad, draftBoxPad, draftBoxPad);
  column_->setSpacing(draftBoxSpacing);
  setupHeader();
  // A missing subject and an empty one are treated alike, so that no blank row takes up spacing.
  if (draft_.subject && !draft_.subject->isEmpty()) {
    column_->addWidget(new TextBlock(*draft_.subject,
                                     vtoText(Tokens::Typography::small, Palette::textMuted), true,
                                     Qt::AlignLeft, this));
  }
  body_ = new MailTextView(vtoText(Tokens::Typography::body, Palette::textPrimary),
                           draftBoxLineSpacing, this);
  body_->setAccessibleName(QStringLiteral("Draft text"));
  body_->setMailText(MailText::plain(draft_.body));
  column_->addWidget(body_);
  if (mayAct()) {
    setupActions();
  }
  glide_.setOwner(this);
  // Frames of the shared clock arrive here whatever is moving, so applyGlide has to return quickly
  // when this box has no glide.
  connect(&FrameClock::shared(), &FrameClock::frame, this, &DraftBox::applyGlide);
}

void DraftBox::setupHeader() {
  auto *header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(new DraftBoxIcon(this), 0, Qt::AlignVCenter);
  VtoTextStyle titleStyle = vtoText(Tokens::Typography::small, Palette::textPrimary);
  titleStyle.type.weight = QFont::DemiBold;
  auto *title = new TextBlock(this->title(), titleStyle, false, Qt::AlignLeft, this);
  title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  header->addWidget(title, 0, Qt::AlignVCenter);
  if (draft_.holdReason) {
    auto *reason =
        new TextBlock(reasonText(), vtoText(Tokens::Typography::small, Palette::textMuted), false,
                      Qt::AlignLeft, this);
    // With an ignored width and the only stretch, a long reason takes the room left over instead
    // of widening the box. Without a reason, the stretch below does the same work and keeps the
    // due time at the right edge.
    reason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    header->addWidget(reason, 1, Qt::AlignVCenter);
  } else {
    header->addStretch(1);
  }
  if (draft_.dueAt) {
    auto *due = new TextBlock(dueText(), vtoText(Tokens::Typography::caption, Palette::textMuted),
                              false, Qt::AlignRight, this);
    due->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(due, 0, Qt::AlignVCenter);
  }
  column_->addLayout(header);
}

void DraftBox::setupActions() {
  reject_ = new VtoButton(QStringLiteral("Reject"), QString(Icons::close), ButtonVariant::ghost,
                          ButtonSize::sm, false, false, this);
  edit_ = new VtoButton(QStringLiteral("Edit"), QString(Icons::pencil), ButtonVariant::secondary,
                        ButtonSize::sm, false, false, this);
  approve_ = new VtoButton(QStringLiteral("Approve and send"), QString(Icons::check),
                           ButtonVariant::primary, ButtonSize::sm, false, false, this);
  // One row where it fits; in a narrow column the approval goes under the others.
  column_->addWidget(new ActionRow({reject_, edit_}, {approve_}, draftBoxRowSpacing, this));
  connect(reject_, &VtoButton::clicked, this, &DraftBox::reject);
  connect(edit_, &VtoButton::clicked, this, [this] {
    if (editing_) {
      cancelEditing();
    } else {
      startEditing();
    }
  });
  connect(approve_, &VtoButton::clicked, this, &DraftBox::approve);
  // Comes after all three buttons exist: refreshActions tests reject_ alone and then uses the
  // other two.
  refreshActions();
}

// The store is held weakly, so a store that is gone counts as having no session, and the answer is
// no.
bool DraftBox::mayAct() const {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  return session != nullptr && !session->hasEnded() &&
         session->workspace().role.atLeast(Role::member);
}

QSize DraftBox::sizeHint() const {
  return mailSizeHint(*this);
}

// Any status other than "held" reads as waiting for approval.
QString DraftBox::title() const {
  return draft_.status == QLatin1String("held") ? QStringLiteral("AI draft, held")
                                                : QStringLiteral("AI draft waiting for approval");
}

QString DraftBox::reasonText() const {
  return draft_.holdReason ? QStringLiteral("\u00B7 ") + *draft_.holdReason : QString();
}

QString DraftBox::dueText() const {
  if (!draft_.dueAt) {
    return {};
  }
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  // The session's clock is preferred, with the system's UTC time as the fallback. The header takes
  // the text once, so it does not count down while the box stays open.
  const QDateTime now =
      session != nullptr ? session->clock().now() : QDateTime::currentDateTimeUtc();
  return QStringLiteral("Due ") + Format::relative(draft_.dueAt, now);
}

void DraftBox::startEditing() {
  if (reject_ == nullptr) {
    return;
  }
  // Every start of editing begins again from the draft's own text.
  text_ = draft_.body;
  setEditing(true, true);
}

// The typed words stay in text_ until the next startEditing puts the draft's text over them.
void DraftBox::cancelEditing() {
  setEditing(false, true);
}

void DraftBox::setEditing(bool editing, bool animated) {
  if (editing == editing_) {
    return;
  }
  // Measured before the views are swapped, as the glide starts from the old height. During a glide
  // this is the height reached so far, so a cancel midway turns back from there.
  const int before = height();
  editing_ = editing;
  if (editing_) {
    if (editor_ == nullptr) {
      editor_ = new VtoTextArea(QStringLiteral("The reply"), text_, draftBoxEditorHeight, this);
      editor_->setAccessibleName(QStringLiteral("The reply"));
      editor_->editor()->setAccessibleName(QStringLiteral("The reply"));
      // Each change is copied to text_, which approve() sends and refreshActions() checks for
      // emptiness.
      connect(editor_, &VtoTextArea::textChanged, this, [this](const QString &text) {
        text_ = text;
        refreshActions();
      });
      // Takes the body's place in the column, so the text area stands below the header and above
      // the buttons.
      column_->insertWidget(column_->indexOf(body_), editor_);
    } else {
      editor_->setText(text_);
    }
    body_->hide();
    editor_->show();
    editor_->editor()->setFocus(Qt::OtherFocusReason);
  } else if (editor_ != nullptr) {
    editor_->hide();
    // Deletion waits for the event loop but the pointer is cleared at once, so editor() is null as
    // soon as editing ends and the next start builds a new text area.
    editor_->deleteLater();
    editor_ = nullptr;
    body_->show();
  }
  refreshActions();
  // The box glides from its old height to the new one; what does not fit yet is cut off.
  if (animated && isVisible()) {
    glide_.jumpTo(before);
    glide_.animateTo(heightForWidth(width()), Motion::resolved(Motion::standard, reduceMotion()));
    // Applied now rather than on the next frame, so that the layout does not first show the box at
    // its full new height.
    applyGlide();
  }
}

void DraftBox::applyGlide() {
  if (!glide_.isMoving()) {
    // gliding_ marks that the height is fixed by a glide. The first frame after its end releases
    // it once; otherwise the box could no longer grow or shrink with its text.
    if (gliding_) {
      gliding_ = false;
      setMinimumHeight(0);
      setMaximumHeight(QWIDGETSIZE_MAX);
    }
    return;
  }
  gliding_ = true;
  // Whole pixels are needed: a glide value of 180.6 gives a height of 181.
  setFixedHeight(int(std::lround(glide_.value())));
}

void DraftBox::setBusy(bool busy) {
  busy_ = busy;
  refreshActions();
}

void DraftBox::refreshActions() {
  if (reject_ == nullptr) {
    return;
  }
  reject_->setEnabled(!busy_);
  edit_->setTitle(editing_ ? QStringLiteral("Cancel") : QStringLiteral("Edit"));
  edit_->setIconKey(editing_ ? std::nullopt : std::optional<QString>(QString(Icons::pencil)));
  edit_->setVariant(editing_ ? ButtonVariant::ghost : ButtonVariant::secondary);
  approve_->setTitle(editing_ ? QStringLiteral("Approve edited and send")
                              : QStringLiteral("Approve and send"));
  approve_->setLoading(busy_);
  // Text of white space alone blocks approval only while editing; a draft approved as written does
  // not depend on text_.
  approve_->setEnabled(!busy_ && !(editing_ && text_.trimmed().isEmpty()));
}

void DraftBox::approve() {
  // busy_ keeps a second request from starting while one runs.
  if (busy_ || !store_ || reject_ == nullptr) {
    return;
  }
  // The body is taken when the approval starts; an edit of surrounding white space alone is
  // no edit.
  std::optional<QString> body;
  if (editing_) {
    const QString typed = text_.trimmed();
    if (typed.isEmpty()) {
      return;
    }
    // body stays empty unless the words differ. For a draft "Hello", typing " Hello " sends no
    // body, while "Hello there " sends "Hello there".
    if (typed != draft_.body.trimmed()) {
      body = typed;
    }
  }
  // Set before the task starts, so that a task which ends at once still clears it last.
  setBusy(true);
  // Either object can go while the request runs, so both are held weakly and tested before use.
  // The captures belong to the lambda object, not to the coroutine's frame, so they last across
  // the await only while run keeps that object.
  QPointer<DraftBox> self(this);
  QPointer<InboxStore> store = store_;
  store_->run([self, store, draft = draft_, body](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto approving = store->approveDraft(draft, body, std::move(cancel));
    const bool accepted = co_await approving;
    if (!self) {
      co_return;
    }
    // If the approval is not accepted, the text area and its words stay, ready for another try.
    if (accepted) {
      self->setEditing(false, false);
    }
    self->setBusy(false);
  });
}

// Falls back to Reject when Approve is disabled, as with an emptied edit. Visibility counts too,
// so a call before the box is on screen moves no focus.
void DraftBox::takeFocus() {
  for (VtoButton *button : {approve_, reject_}) {
    if (button != nullptr && button->isEnabled() && button->isVisible()) {
      button->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void DraftBox::reject() {
  if (busy_ || !store_ || reject_ == nullptr) {
    return;
  }
  setBusy(true);
  QPointer<DraftBox> self(this);
  QPointer<InboxStore> store = store_;
  store_->run([self, store, draft = draft_](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    // The result is not used: the store reports the outcome, and the box becomes usable again
    // either way.
    auto rejecting = store->rejectDraft(draft, std::move(cancel));
    co_await rejecting;
    if (self) {
      self->setBusy(false);
    }
  });
}

void DraftBox::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  ControlPaint::fill(painter, box, draftBoxRadius, Palette::surfaceCard.resolved(scheme));
  // Drawn inside the edge, since a line centred on it would lose its outer half to the widget's
  // clipping.
  ControlPaint::strokeInside(painter, box, draftBoxRadius, Palette::brandSoft.resolved(scheme), 1);
}

} // namespace vto
