#include "inbox/ContactPane.h"

#include "inbox/InboxStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoOverline.h"
#include "design/controls/VtoPill.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/inbox/ThreadLabel.h"
#include "models/inbox/ThreadPatch.h"
#include "models/workspace/Role.h"
#include "overlays/images/Avatar.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <numbers>

namespace vto {

namespace {

constexpr int contactPanePad = 16;
constexpr int contactPaneSections = 20;
constexpr double contactPaneMenuWidth = 220;
constexpr double contactPaneAvatar = 40;
constexpr int contactPaneStatusHeight = 36;
constexpr double contactPaneStatusRadius = 10;
constexpr double contactPaneFactGap = 12;

// The contact's address: selectable, in the secondary text colour of the scheme shown.
class ContactPaneAddress final : public QLabel {
public:
  explicit ContactPaneAddress(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFont(vtoText(Tokens::Typography::small).font());
    setWordWrap(true);
  }

protected:
  void paintEvent(QPaintEvent *event) override {
    const QColor ink = resolved(Palette::textSecondary, this);
    if (palette().color(QPalette::WindowText) != ink) {
      QPalette colours = palette();
      colours.setColor(QPalette::WindowText, ink);
      colours.setColor(QPalette::Text, ink);
      setPalette(colours);
    }
    QLabel::paintEvent(event);
  }
};

// The pane's ground: the card colour.
class ContactPaneGround final : public QWidget {
public:
  explicit ContactPaneGround(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfaceCard, this));
  }
};

// The chevron of the status label, turned half a turn while the menu is open.
class ContactPaneChevron final : public QWidget {
public:
  explicit ContactPaneChevron(QWidget *parent) : QWidget(parent) { setFixedSize(16, 16); }
  bool open = false;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (open) {
      painter.translate(width() / 2.0, height() / 2.0);
      painter.rotate(180);
      painter.translate(-width() / 2.0, -height() / 2.0);
    }
    Icon(QString(Icons::chevronDown), 16, 1.75)
        .paint(painter, QRectF(rect()), resolved(Palette::textHint, this));
  }
};

// The status menu's face: the label's pill or "No status yet", and the chevron, on a rounded
// box whose border strengthens while the menu is open.
class ContactPaneStatusFace final : public QWidget {
public:
  explicit ContactPaneStatusFace(QWidget *parent = nullptr) : QWidget(parent) {
    setFixedHeight(contactPaneStatusHeight);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(12, 0, 12, 0);
    row_->setSpacing(8);
    chevron_ = new ContactPaneChevron(this);
  }

  void show(const std::optional<QString> &text, BadgeTone tone) {
    while (QLayoutItem *item = row_->takeAt(0)) {
      if (item->widget() != nullptr && item->widget() != chevron_) {
        delete item->widget();
      }
      delete item;
    }
    QWidget *shown = nullptr;
    if (text) {
      shown = new VtoPill(*text, tone, this);
    } else {
      shown = new TextBlock(QStringLiteral("No status yet"),
                            vtoText(Tokens::Typography::small, Palette::textMuted), false,
                            Qt::AlignLeft, this);
    }
    row_->addWidget(shown, 0, Qt::AlignVCenter);
    shown->show();
    row_->addStretch(1);
    row_->addWidget(chevron_, 0, Qt::AlignVCenter);
  }

  void setOpen(bool open) {
    open_ = open;
    chevron_->open = open;
    chevron_->update();
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    const ColorScheme scheme = schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    ControlPaint::fill(painter, box, contactPaneStatusRadius,
                       Palette::surfaceCard.resolved(scheme));
    ControlPaint::strokeInside(
        painter, box, contactPaneStatusRadius,
        (open_ ? Palette::borderStrong : Palette::borderDefault).resolved(scheme), 1);
  }

private:
  QHBoxLayout *row_;
  ContactPaneChevron *chevron_;
  bool open_ = false;
};

// One fact: the muted label on the left, the value on the right on one line, shortened in its
// middle when it does not fit.
class ContactPaneFact final : public QWidget {
public:
  ContactPaneFact(QString label, QString value, QWidget *parent)
      : QWidget(parent), label_(std::move(label)), value_(std::move(value)) {
    setAccessibleName(label_);
    setAccessibleDescription(value_);
    setFixedHeight(int(std::ceil(style(Palette::textMuted).height())));
  }
  const QString &label() const { return label_; }
  const QString &value() const { return value_; }

protected:
  void paintEvent(QPaintEvent *) override {
    const ColorScheme scheme = schemeFor(this);
    QPainter painter(this);
    const VtoTextStyle muted = style(Palette::textMuted);
    const VtoTextStyle primary = style(Palette::textPrimary);
    const double labelWidth = muted.measure(label_).width();
    muted.draw(painter, QRectF(0, 0, labelWidth + 1, height()), label_, scheme);
    const double room = std::max(0.0, width() - labelWidth - contactPaneFactGap);
    const QString shown = QFontMetricsF(primary.font()).elidedText(value_, Qt::ElideMiddle, room);
    primary.draw(painter, QRectF(width() - room, 0, room, height()), shown, scheme,
                 Qt::AlignRight | Qt::AlignTop);
  }

private:
  static VtoTextStyle style(ThemedColor color) { return vtoText(Tokens::Typography::small, color); }
  QString label_;
  QString value_;
};

QList<std::pair<QString, QString>> contactPaneFacts(const InboxThread &thread,
                                                    const QDateTime &now) {
  QList<std::pair<QString, QString>> rows;
  rows.append({QStringLiteral("Mailbox"), thread.mailboxAddress});
  if (thread.campaignStep) {
    rows.append({QStringLiteral("Campaign step"),
                 QStringLiteral("Step ") + QString::number(*thread.campaignStep)});
  }
  rows.append({QStringLiteral("Messages"), Format::num(thread.messageCount)});
  if (thread.followupsSent >= 1) {
    rows.append({QStringLiteral("AI follow-ups"), Format::num(thread.followupsSent)});
  }
  rows.append({QStringLiteral("Setter"), ContactPane::setterText(thread)});
  if (thread.lastInboundAt) {
    rows.append({QStringLiteral("Last reply"), Format::relative(thread.lastInboundAt, now)});
  }
  return rows;
}

} // namespace

ContactPane::ContactPane(InboxStore *store, InboxThread thread, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), thread_(std::move(thread)), model_(model) {
  setAccessibleName(QStringLiteral("Contact"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *content = new ContactPaneGround;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(contactPanePad, contactPanePad, contactPanePad, contactPanePad);
  column->setSpacing(contactPaneSections);
  setupContact(column);
  setupStatus(column);
  auto *conversation = new QVBoxLayout;
  conversation->setSpacing(8);
  conversation->addWidget(new VtoOverline(QStringLiteral("Conversation"), content));
  facts_ = new QVBoxLayout;
  facts_->setSpacing(8);
  conversation->addLayout(facts_);
  column->addLayout(conversation);
  column->addStretch(1);
  scroll->setWidget(content);
  scroll->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll);
  if (store_) {
    connect(store_, &InboxStore::labelsChanged, this, &ContactPane::refresh);
  }
  refresh();
}

void ContactPane::setupContact(QVBoxLayout *column) {
  QWidget *content = column->parentWidget();
  contact_ = new QVBoxLayout;
  contact_->setSpacing(12);
  avatar_ = new Avatar(thread_.displayName(), contactPaneAvatar, content);
  contact_->addWidget(avatar_, 0, Qt::AlignLeft);
  auto *lines = new QVBoxLayout;
  lines->setSpacing(2);
  name_ = new TextBlock({}, vtoText(Tokens::Typography::heading, Palette::textPrimary), true,
                        Qt::AlignLeft, content);
  lead_ = new TextBlock({}, vtoText(Tokens::Typography::small, Palette::textMuted), true,
                        Qt::AlignLeft, content);
  address_ = new ContactPaneAddress(content);
  lines->addWidget(name_);
  lines->addWidget(lead_);
  lines->addWidget(address_);
  contact_->addLayout(lines);
  column->addLayout(contact_);
}

void ContactPane::setupStatus(QVBoxLayout *column) {
  QWidget *content = column->parentWidget();
  auto *section = new QVBoxLayout;
  section->setSpacing(8);
  section->addWidget(new VtoOverline(QStringLiteral("Status"), content));
  auto *face = new ContactPaneStatusFace;
  statusLabel_ = face;
  QPointer<ContactPane> self(this);
  status_ = new VtoMenuButton(
      MenuPlacement::bottom, contactPaneMenuWidth, std::nullopt,
      [self] { return self ? self->statusItems() : QList<VtoMenuItem>{}; }, face, content);
  status_->setAccessibleName(QStringLiteral("Status"));
  status_->setObjectName(QStringLiteral("contact-status"));
  connect(status_, &VtoMenuButton::openChanged, this, [face](bool open) { face->setOpen(open); });
  section->addWidget(status_);
  column->addLayout(section);
}

void ContactPane::setThread(const InboxThread &thread) {
  if (thread_ == thread) {
    return;
  }
  thread_ = thread;
  refresh();
}

bool ContactPane::mayAct() const {
  const WorkspaceSession *session = model_ ? model_->session().get() : nullptr;
  return session != nullptr && !session->hasEnded() &&
         session->workspace().role.atLeast(Role::member);
}

QString ContactPane::leadText(const InboxThread &thread) {
  if (!thread.lead) {
    return {};
  }
  const std::optional<QString> &title = thread.lead->title;
  const std::optional<QString> &company = thread.lead->company;
  if (title && !title->isEmpty() && company && !company->isEmpty()) {
    return *title + QStringLiteral(" at ") + *company;
  }
  return company ? *company : QString();
}

QString ContactPane::setterText(const InboxThread &thread) {
  const QString mode = thread.effectiveMode ? *thread.effectiveMode
                       : thread.setterMode  ? *thread.setterMode
                                            : QString();
  if (mode == QLatin1String("draft")) {
    return QStringLiteral("Draft for approval");
  }
  if (mode == QLatin1String("auto")) {
    return QStringLiteral("Auto-send");
  }
  if (mode == QLatin1String("off")) {
    return QStringLiteral("Setter off");
  }
  return QStringLiteral("-");
}

QList<VtoMenuItem> ContactPane::statusItems() const {
  QStringList keys;
  const QList<ReplyLabel> labels = store_ ? store_->labels() : QList<ReplyLabel>{};
  for (const ReplyLabel &label : labels) {
    keys << label.key;
  }
  if (keys.isEmpty()) {
    for (const ThreadLabel &label : ThreadLabel::builtIn()) {
      keys << label.rawValue;
    }
  }
  QPointer<ContactPane> self(const_cast<ContactPane *>(this));
  QList<VtoMenuItem> items;
  for (const QString &key : std::as_const(keys)) {
    QString name = ThreadLabel{key}.text();
    for (const ReplyLabel &label : labels) {
      if (label.key == key) {
        name = label.name;
        break;
      }
    }
    const QString toast = QStringLiteral("Labelled ") +
                          (store_ ? store_->labelText(ThreadLabel{key}).value_or(QString()) : name);
    items << VtoMenuItem(key, name, std::nullopt, false,
                         thread_.label && thread_.label->rawValue == key, std::nullopt, false,
                         false, std::nullopt, [self, key, toast] {
                           if (self) {
                             self->choose(Patchable<QString>(key), toast);
                           }
                         });
  }
  items << VtoMenuItem::separator();
  items << VtoMenuItem(QStringLiteral("none"), QStringLiteral("No status"), std::nullopt, false,
                       !thread_.label, std::nullopt, false, false, std::nullopt, [self] {
                         if (self) {
                           self->choose(Patchable<QString>::null(),
                                        QStringLiteral("Label cleared"));
                         }
                       });
  return items;
}

void ContactPane::choose(const Patchable<QString> &label, const QString &toast) {
  if (!store_ || !mayAct()) {
    return;
  }
  // The menu has closed: the keyboard stays on the button that opened it, what the user acts
  // on next, rather than on whatever the window would pick.
  status_->setFocus(Qt::PopupFocusReason);
  QPointer<InboxStore> store = store_;
  ThreadPatch patch;
  patch.label = label;
  store_->run([store, id = thread_.id, patch, toast](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto updating = store->updateThread(id, patch, toast, std::move(cancel));
    co_await updating;
  });
}

QString ContactPane::nameText() const {
  return name_->text();
}

QString ContactPane::leadLine() const {
  return lead_->isHidden() ? QString() : lead_->text();
}

QString ContactPane::statusText() const {
  return store_ ? store_->labelText(thread_.label).value_or(QStringLiteral("No status yet"))
                : QStringLiteral("No status yet");
}

QList<std::pair<QString, QString>> ContactPane::facts() const {
  QList<std::pair<QString, QString>> out;
  for (int i = 0; i < facts_->count(); ++i) {
    if (const auto *fact = dynamic_cast<const ContactPaneFact *>(facts_->itemAt(i)->widget())) {
      out.append({fact->label(), fact->value()});
    }
  }
  return out;
}

void ContactPane::refresh() {
  const QString name = thread_.displayName();
  if (avatar_->name() != name) {
    auto *avatar = new Avatar(name, contactPaneAvatar, avatar_->parentWidget());
    delete contact_->replaceWidget(avatar_, avatar);
    delete avatar_;
    avatar_ = avatar;
    avatar_->show();
  }
  name_->setText(name);
  const QString lead = leadText(thread_);
  lead_->setText(lead);
  lead_->setVisible(!lead.isEmpty());
  address_->setText(thread_.contactAddress);

  auto *face = static_cast<ContactPaneStatusFace *>(statusLabel_);
  const std::optional<QString> text = store_ ? store_->labelText(thread_.label) : std::nullopt;
  face->show(text, store_ ? store_->labelTone(thread_.label) : BadgeTone::neutral);
  status_->setEnabled(mayAct());

  while (QLayoutItem *item = facts_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  const QDateTime now =
      session != nullptr ? session->clock().now() : QDateTime::currentDateTimeUtc();
  QWidget *content = facts_->parentWidget();
  for (const auto &[label, value] : contactPaneFacts(thread_, now)) {
    auto *fact = new ContactPaneFact(label, value, content);
    facts_->addWidget(fact);
    fact->show();
  }
}

} // namespace vto
