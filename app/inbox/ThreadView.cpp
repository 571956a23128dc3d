#include "inbox/ThreadView.h"

#include "inbox/Composer.h"
#include "inbox/ContactPane.h"
#include "inbox/InboxStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/inbox/ThreadPatch.h"
#include "models/workspace/Role.h"
#include "overlays/widgets/MailTextView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr int threadViewHeaderHeight = 56;
constexpr int threadViewContactWidth = 280;

// The line between the conversation and the contact column.
class ThreadViewDivider final : public QWidget {
public:
  explicit ThreadViewDivider(QWidget *parent) : QWidget(parent) { setFixedWidth(1); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::borderSubtle, this));
  }
};

std::optional<qsizetype> threadViewMessageCount(const InboxStore *store) {
  const ThreadDetail *detail = store != nullptr ? store->detail().value() : nullptr;
  return detail != nullptr ? std::optional(detail->messages.size()) : std::nullopt;
}

// The header's ground: the card colour with a hairline along its bottom edge.
class ThreadViewHeader final : public QWidget {
public:
  explicit ThreadViewHeader(QWidget *parent) : QWidget(parent) {
    setFixedHeight(threadViewHeaderHeight);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const ColorScheme scheme = schemeFor(this);
    painter.fillRect(rect(), Palette::surfaceCard.resolved(scheme));
    hairline(painter, QRectF(rect()), Palette::borderSubtle.resolved(scheme), Edge::bottom);
  }
};

// The column under the header, on the page's colour.
class ThreadViewGround final : public QWidget {
public:
  explicit ThreadViewGround(QWidget *parent = nullptr) : QWidget(parent) {}

  QSize sizeHint() const override { return mailSizeHint(*this); }

protected:
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    // Wrapped text is as tall as its width makes it: a new width (the scroll bar came or went)
    // asks the scroll area for the height of that width.
    if (event->size().width() != event->oldSize().width()) {
      updateGeometry();
    }
  }

  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

} // namespace

ThreadView::ThreadView(InboxStore *store, InboxThread thread, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), thread_(std::move(thread)), model_(model) {
  setAccessibleName(QStringLiteral("Conversation"));
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto *column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setupHeader(column);
  setupMessages(column);
  row->addLayout(column, 1);
  row->addWidget(new ThreadViewDivider(this));
  contact_ = new ContactPane(store_, currentThread(), model_, this);
  contact_->setFixedWidth(threadViewContactWidth);
  row->addWidget(contact_);
  scrollValue_.setOwner(scroll_->viewport());
  makeMore_ = new QTimer(this);
  makeMore_->setSingleShot(true);
  makeMore_->setInterval(0);
  connect(makeMore_, &QTimer::timeout, this, &ThreadView::makeMoreCards);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &ThreadView::makeCardsNearView);
  scroll_->viewport()->installEventFilter(this);
  // The column's scroll moves on the shared clock's frames.
  connect(&FrameClock::shared(), &FrameClock::frame, this, &ThreadView::applyScroll);
  if (store_) {
    connect(&store_->detail(), &ResourceBase::stateChanged, this, &ThreadView::refresh);
  }
  // The count the pane opens with scrolls nothing; only later changes do.
  messageCount_ = threadViewMessageCount(store_);
  refresh();
}

bool ThreadView::mayAct() const {
  const WorkspaceSession *session = model_ ? model_->session().get() : nullptr;
  return session != nullptr && !session->hasEnded() &&
         session->workspace().role.atLeast(Role::member);
}

InboxThread ThreadView::currentThread() const {
  if (store_) {
    if (const ThreadDetail *detail = store_->detail().value();
        detail != nullptr && detail->thread.id == thread_.id) {
      return detail->thread;
    }
  }
  return thread_;
}

QString ThreadView::titleText() const {
  return currentThread().displayName();
}

QString ThreadView::subtitleText() const {
  const InboxThread current = currentThread();
  return current.subject.isEmpty() ? current.contactAddress : current.subject;
}

void ThreadView::setupHeader(QVBoxLayout *column) {
  auto *header = new ThreadViewHeader(this);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(padding, 0, padding, 0);
  row->setSpacing(12);
  auto *titles = new QVBoxLayout;
  titles->setSpacing(2);
  title_ = new TextBlock({}, vtoText(Tokens::Typography::heading, Palette::textPrimary), false,
                         Qt::AlignLeft, header);
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  subtitle_ = new TextBlock({}, vtoText(Tokens::Typography::small, Palette::textMuted), false,
                            Qt::AlignLeft, header);
  subtitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  titles->addWidget(title_);
  titles->addWidget(subtitle_);
  row->addLayout(titles, 1);
  const auto button = [header](const QString &label, QLatin1StringView icon) {
    return new VtoIconButton(label, QString(icon), ButtonVariant::ghost, ButtonSize::sm, false,
                             TooltipPlacement::bottom, header);
  };
  if (mayAct()) {
    auto *actions = new QHBoxLayout;
    actions->setSpacing(4);
    reply_ = button(QStringLiteral("Reply (R)"), Icons::reply);
    unread_ = button(QStringLiteral("Mark unread (U)"), Icons::accounts);
    archive_ = button(QStringLiteral("Archive (E)"), Icons::archive);
    actions->addWidget(reply_);
    actions->addWidget(unread_);
    actions->addWidget(archive_);
    row->addLayout(actions);
    connect(reply_, &VtoIconButton::clicked, this, &ThreadView::requestReply);
    connect(unread_, &VtoIconButton::clicked, this, &ThreadView::markUnread);
    connect(archive_, &VtoIconButton::clicked, this, &ThreadView::toggleArchive);
  }
  close_ = button(QStringLiteral("Close (Esc)"), Icons::close);
  row->addWidget(close_);
  connect(close_, &VtoIconButton::clicked, this, &ThreadView::closeConversation);
  column->addWidget(header);
}

void ThreadView::setupMessages(QVBoxLayout *column) {
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *content = new ThreadViewGround;
  // The column is as wide as the view: the cards and the composer fit themselves to it.
  content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  messages_ = new QVBoxLayout(content);
  messages_->setContentsMargins(padding, padding, padding, padding);
  messages_->setSpacing(16);
  messages_->addStretch(1);
  scroll_->setWidget(content);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->verticalScrollBar()->installEventFilter(this);
  column->addWidget(scroll_, 1);
}

void ThreadView::fitScrollBar() {
  // The scroll bar stands in the column's right padding, as an indicator over the content
  // would: the cards keep the width they have without it, and their buttons their one line.
  const QScrollBar *bar = scroll_->verticalScrollBar();
  const int right = bar->isVisible() ? std::max(0, padding - bar->width()) : padding;
  const QMargins margins = messages_->contentsMargins();
  if (margins.right() != right) {
    messages_->setContentsMargins(margins.left(), margins.top(), right, margins.bottom());
  }
}

void ThreadView::refresh() {
  refreshHeader();
  refreshMessages();
  contact_->setThread(currentThread());
  followMessageCount();
}

void ThreadView::followMessageCount() {
  const std::optional<qsizetype> count = threadViewMessageCount(store_);
  if (count == messageCount_) {
    return;
  }
  messageCount_ = count;
  scrollToComposer();
}

void ThreadView::refreshHeader() {
  const InboxThread current = currentThread();
  title_->setText(current.displayName());
  subtitle_->setText(subtitleText());
  if (archive_ != nullptr) {
    const bool open = current.status == QLatin1String("open");
    archive_->setLabel(open ? QStringLiteral("Archive (E)") : QStringLiteral("Move to inbox (E)"));
    archive_->setIconKey(open ? QString(Icons::archive) : QString(Icons::archiveRestore));
  }
}

void ThreadView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  makeCardsNearView();
}

bool ThreadView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == scroll_->verticalScrollBar() &&
      (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
       event->type() == QEvent::Resize)) {
    fitScrollBar();
  }
  // A taller view brings more of the column near.
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
    makeCardsNearView();
  }
  // While the reply is being written the composer keeps its bottom in view as it grows (its
  // field taking the focus, its copies row, its buttons going onto a second line), also when
  // the growth outlasts the scroll that the focus started.
  if (watched == composer_ && event->type() == QEvent::Resize) {
    const auto *resize = static_cast<const QResizeEvent *>(event);
    if (resize->size().height() > resize->oldSize().height() &&
        composer_->isAncestorOf(QApplication::focusWidget())) {
      scrollToComposer();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ThreadView::closeConversation() {
  if (store_ && store_->openId()) {
    store_->open(std::nullopt);
  }
}

void ThreadView::markUnread() {
  if (!store_) {
    return;
  }
  // Closing may take this view away: what the patch needs is read first.
  const QString id = currentThread().id;
  QPointer<InboxStore> store = store_;
  closeConversation();
  store->run([store, id](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    ThreadPatch patch;
    patch.unread = true;
    auto updating = store->updateThread(id, patch, QStringLiteral("Marked unread"), cancel);
    co_await updating;
  });
}

void ThreadView::toggleArchive() {
  if (!store_) {
    return;
  }
  emit archiving(currentThread().id);
  QPointer<InboxStore> store = store_;
  store_->run([store, thread = currentThread()](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto toggling = store->toggleArchive(thread, cancel);
    co_await toggling;
  });
}

void ThreadView::requestReply() {
  if (composer_ != nullptr && composer_->isVisible()) {
    composer_->requestFocus();
  }
  scrollToComposer();
  emit replyRequested();
}

void ThreadView::scrollToComposer() {
  if (composer_ == nullptr) {
    return;
  }
  // The column is laid out once the events queued by its change have run.
  QPointer<ThreadView> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self) {
          self->scrollNow();
        }
      },
      Qt::QueuedConnection);
}

void ThreadView::scrollNow() {
  if (composer_ == nullptr || !composer_->isVisible()) {
    return;
  }
  scrollValue_.jumpTo(scroll_->verticalScrollBar()->value());
  scrollValue_.animateTo(composerScrollTarget(),
                         Motion::resolved(Motion::standard, reduceMotion()));
  scrolling_ = true;
  applyScroll();
}

double ThreadView::composerScrollTarget() const {
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QScrollBar *bar = scroll_->verticalScrollBar();
  const int bottom = composer_->mapTo(scroll_->widget(), QPoint(0, composer_->height())).y();
  return std::clamp(double(bottom - scroll_->viewport()->height()), double(bar->minimum()),
                    double(bar->maximum()));
}

void ThreadView::applyScroll() {
  if (!scrolling_ || composer_ == nullptr) {
    return;
  }
  // The composer may still be growing (its field takes the focus): the bottom is followed.
  const double target = composerScrollTarget();
  if (std::abs(target - scrollValue_.target()) >= 1) {
    scrollValue_.animateTo(target, Motion::resolved(Motion::standard, reduceMotion()));
  }
  scrolling_ = scrollValue_.isMoving();
  scroll_->verticalScrollBar()->setValue(int(std::round(scrollValue_.value())));
}

} // namespace vto
