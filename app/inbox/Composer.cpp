#include "inbox/Composer.h"

#include "inbox/ActionRow.h"
#include "inbox/ComposerField.h"
#include "inbox/InboxStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/CardSurface.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoOverline.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/inbox/ThreadLabel.h"
#include "overlays/widgets/KeyHint.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr int composerPad = 16;
constexpr int composerSpacing = 12;
constexpr int composerRowSpacing = 8;
constexpr double composerCopiesHeight = 36;
const QStringList composerKeys{QStringLiteral("Ctrl"), QStringLiteral("\u21B5")};
constexpr KeyHintSpacing composerKeySpacing{4, 4};

QString composerPlaceholder(bool hasLiveDraft) {
  return hasLiveDraft ? QStringLiteral("Write a separate message (not the AI draft)\u2026")
                      : QStringLiteral("Write your reply\u2026");
}

QString composerAiTitle(bool hasLiveDraft) {
  return hasLiveDraft ? QStringLiteral("Regenerate AI reply") : QStringLiteral("Generate AI reply");
}

// "Ctrl ↵ send", drawn with the shared key hint.
class ComposerKeyHint final : public QWidget {
public:
  explicit ComposerKeyHint(QWidget *parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Ctrl Return sends"));
    setFixedSize(
        int(std::ceil(keyHintWidth(composerKeys, QStringLiteral("send"), composerKeySpacing))), 24);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    keyHint(painter, QPointF(0, height() / 2.0), composerKeys, QStringLiteral("send"),
            schemeFor(this), composerKeySpacing);
  }
};

} // namespace

Composer::Composer(InboxStore *store, InboxThread thread, bool hasLiveDraft, AppModel *model,
                   QWidget *parent)
    : QWidget(parent), store_(store), thread_(std::move(thread)), hasLiveDraft_(hasLiveDraft),
      model_(model) {
  setObjectName(QStringLiteral("composer"));
  setAccessibleName(QStringLiteral("Manual reply"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  vtoCardSurface(this, CardSurface{8, Palette::surfaceCard, Palette::borderSubtle, true});
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(composerPad, composerPad, composerPad, composerPad);
  column->setSpacing(composerSpacing);
  column->addWidget(new VtoOverline(QStringLiteral("Manual reply"), this));
  field_ = new ComposerField(composerPlaceholder(hasLiveDraft_), this);
  column->addWidget(field_);
  connect(field_, &ComposerField::textChanged, this, [this](const QString &text) {
    text_ = text;
    refresh();
  });
  connect(field_, &ComposerField::sendRequested, this, &Composer::send);
  connect(field_, &ComposerField::focusChanged, this, [this](bool focused) {
    if (focused) {
      emit grew();
    }
  });
  setupCopies(column);
  setupActions(column);
  copiesReveal_.setOwner(this);
  connect(&FrameClock::shared(), &FrameClock::frame, this, &Composer::applyCopiesReveal);
  if (store_) {
    connect(store_, &InboxStore::sendingChanged, this, &Composer::refresh);
  }
  refresh();
}

void Composer::setupCopies(QVBoxLayout *column) {
  copiesRow_ = new QWidget(this);
  auto *stack = new QVBoxLayout(copiesRow_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(6);
  auto *row = new QHBoxLayout;
  row->setSpacing(composerRowSpacing);
  ccField_ = new VtoTextField(QStringLiteral("Cc: anna@example.com, ben@example.com"), {},
                              std::nullopt, composerCopiesHeight, false, true, copiesRow_);
  bccField_ = new VtoTextField(QStringLiteral("Bcc: team@example.com"), {}, std::nullopt,
                               composerCopiesHeight, false, true, copiesRow_);
  ccField_->setAccessibleName(QStringLiteral("Cc"));
  bccField_->setAccessibleName(QStringLiteral("Bcc"));
  ccField_->editor()->setAccessibleName(QStringLiteral("Cc"));
  bccField_->editor()->setAccessibleName(QStringLiteral("Bcc"));
  row->addWidget(ccField_, 1);
  row->addWidget(bccField_, 1);
  stack->addLayout(row);
  connect(ccField_, &VtoTextField::textChanged, this, [this](const QString &text) {
    cc_ = text;
    refresh();
  });
  connect(bccField_, &VtoTextField::textChanged, this, [this](const QString &text) {
    bcc_ = text;
    refresh();
  });
  copiesRow_->hide();
  column->addWidget(copiesRow_);
}

void Composer::setupActions(QVBoxLayout *column) {
  copies_ = new VtoButton(QStringLiteral("Cc / Bcc"), std::nullopt, ButtonVariant::ghost,
                          ButtonSize::sm, false, false, this);
  ai_ = new VtoButton(composerAiTitle(hasLiveDraft_), QString(Icons::sparkles),
                      ButtonVariant::secondary, ButtonSize::sm, false, false, this);
  send_ = new VtoButton(QStringLiteral("Send email"), QString(Icons::campaigns),
                        ButtonVariant::primary, ButtonSize::sm, false, false, this);
  keys_ = new ComposerKeyHint(this);
  // One row where it fits; in a narrow column the send half goes under the others.
  actions_ = new ActionRow({copies_, ai_}, {keys_, send_}, composerRowSpacing, this);
  column->addWidget(actions_);
  connect(copies_, &VtoButton::clicked, this, &Composer::toggleCopies);
  connect(ai_, &VtoButton::clicked, this, &Composer::askNewDraft);
  connect(send_, &VtoButton::clicked, this, &Composer::send);
}

QStringList Composer::addresses(const QString &typed) {
  static const QRegularExpression separators(QStringLiteral("[,; ]"));
  QStringList addresses;
  for (const QString &piece : typed.split(separators, Qt::SkipEmptyParts)) {
    // Spaces already split; tabs at either end go too.
    qsizetype from = 0;
    qsizetype to = piece.size();
    while (from < to && piece[from] == QLatin1Char('\t')) {
      ++from;
    }
    while (to > from && piece[to - 1] == QLatin1Char('\t')) {
      --to;
    }
    const QString address = piece.mid(from, to - from);
    if (address.contains(QLatin1Char('@'))) {
      addresses << address;
    }
  }
  return addresses;
}

void Composer::setThread(const InboxThread &thread) {
  thread_ = thread;
}

void Composer::setHasLiveDraft(bool hasLiveDraft) {
  if (hasLiveDraft_ == hasLiveDraft) {
    return;
  }
  hasLiveDraft_ = hasLiveDraft;
  field_->setPlaceholder(composerPlaceholder(hasLiveDraft_));
  ai_->setTitle(composerAiTitle(hasLiveDraft_));
}

void Composer::requestFocus() {
  field_->editor()->setFocus(Qt::OtherFocusReason);
}

void Composer::toggleCopies() {
  setCopiesOpen(!copiesOpen_);
}

void Composer::setCopiesOpen(bool open) {
  if (copiesOpen_ == open) {
    return;
  }
  copiesOpen_ = open;
  // The row unfolds and folds by its height; the fields stay in it, with what they hold.
  copiesReveal_.animateTo(open ? 1 : 0,
                          Motion::resolved(Motion::menu(Motion::medium), reduceMotion()));
  applyCopiesReveal();
  refresh();
  if (open) {
    emit grew();
  }
}

void Composer::applyCopiesReveal() {
  const double reveal = copiesReveal_.value();
  if (reveal <= 0 && !copiesOpen_) {
    copiesRow_->hide();
    copiesRow_->setMaximumHeight(QWIDGETSIZE_MAX);
    return;
  }
  if (reveal >= 1) {
    copiesRow_->setMaximumHeight(QWIDGETSIZE_MAX);
    copiesRow_->show();
    return;
  }
  const int full = copiesRow_->hasHeightForWidth()
                       ? copiesRow_->heightForWidth(std::max(1, copiesRow_->width()))
                       : copiesRow_->sizeHint().height();
  copiesRow_->setMaximumHeight(int(std::lround(reveal * full)));
  copiesRow_->show();
}

void Composer::setDrafting(bool drafting) {
  drafting_ = drafting;
  refresh();
}

void Composer::refresh() {
  copies_->setVariant(copiesOpen_ || !cc_.isEmpty() || !bcc_.isEmpty() ? ButtonVariant::secondary
                                                                       : ButtonVariant::ghost);
  ai_->setLoading(drafting_);
  send_->setLoading(store_ && store_->sending());
  send_->setEnabled(!text_.trimmed().isEmpty());
}

void Composer::askNewDraft() {
  if (drafting_ || !store_) {
    return;
  }
  setDrafting(true);
  QPointer<Composer> self(this);
  QPointer<InboxStore> store = store_;
  store_->run([self, store, thread = thread_](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto asking = store->askNewDraft(thread, std::move(cancel));
    co_await asking;
    if (self) {
      self->setDrafting(false);
    }
  });
}

void Composer::send() {
  const QString body = text_.trimmed();
  if (body.isEmpty() || !store_ || store_->sending()) {
    return;
  }
  const bool asks = thread_.label && (*thread_.label == ThreadLabel::unsubscribe ||
                                      *thread_.label == ThreadLabel::notInterested);
  QPointer<Composer> self(this);
  QPointer<InboxStore> store = store_;
  store_->run([self, store, body, asks, thread = thread_](CancelToken cancel) -> QCoro::Task<> {
    if (asks) {
      WorkspaceSession *session = store ? store->session() : nullptr;
      if (session == nullptr) {
        co_return;
      }
      auto asking = session->confirm(QStringLiteral("Reply anyway?"),
                                     QStringLiteral("This conversation is labelled ") +
                                         thread.label->text().toLower() + QStringLiteral("."),
                                     QStringLiteral("Send email"), ButtonVariant::primary);
      const bool confirmed = co_await asking;
      if (!confirmed || !self || !store) {
        co_return;
      }
    }
    // The copies are read now, after any answer: they may have changed while it was asked.
    auto sending = store->sendReply(thread, body, addresses(self->cc_), addresses(self->bcc_),
                                    std::move(cancel));
    const bool accepted = co_await sending;
    if (accepted && self) {
      self->sent();
    }
  });
}

void Composer::sent() {
  text_.clear();
  field_->setText({});
  cc_.clear();
  ccField_->setText({});
  bcc_.clear();
  bccField_->setText({});
  // Closed at once with the sent reply, not folded away.
  copiesOpen_ = false;
  copiesReveal_.jumpTo(0);
  applyCopiesReveal();
  refresh();
}

} // namespace vto
