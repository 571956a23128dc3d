/*
 * Runs one registrar's dialog, which holds up to two views in a column: a form for the provider's
 * keys and a searchable list of the connected domains. canEdit_, connected_ and replacing_ decide
 * which view shows, and syncMode() applies that to the widgets and to the overlay's default
 * button. submit() and disconnect() hand their work to the settings store with copies and guarded
 * pointers, so it can go on after the modal has gone. Both wait for the done callback after a
 * success and show their toast last.
 */
#include "settings/connections/RegistrarModal.h"

#include "settings/ActionCard.h"
#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/PasswordField.h"
#include "design/controls/SelectableText.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/integrations/RequestsIntegrations.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/ExternalLink.h"
#include "overlays/widgets/CopyText.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int registrarModalSpacing = 16;
constexpr int registrarModalNoteSpacing = 4;
constexpr int registrarModalRowSpacing = 8;
constexpr int registrarModalViewSpacing = 12;
constexpr int registrarModalListSpacing = 4;
constexpr int registrarModalFieldHeight = 36;
constexpr double registrarModalLinkGap = 3;
constexpr double registrarModalLinkIcon = 12;
constexpr double registrarModalLinkStroke = 1.75;

// The connected registrar's domains, one line each. Long lists paint only the lines in view;
// the line under the pointer is a real selectable text, so a domain can be selected and copied.
class RegistrarDomainList final : public QWidget {
public:
  RegistrarDomainList() {
    // Without tracking, move events would come only while a mouse button is held, and the line
    // under the pointer would not be found.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    live_ =
        new SelectableText(QString(), Tokens::Typography::small, Palette::textPrimary, false, this);
    live_->hide();
    // The live text covers the hovered line, so leaving that line is an event of the live text,
    // not of the list.
    live_->installEventFilter(this);
  }

  // The old index means nothing in a new list. Left in place, it would make paintEvent() skip a
  // line that no live text covers. The height depends on the number of domains, so the layout is
  // told as well.
  void setDomains(const QList<QString> &domains) {
    domains_ = domains;
    live_->hide();
    hovered_ = -1;
    updateGeometry();
    update();
  }

  // The distance from the top of one line to the top of the next. Painting, finding the hovered
  // line and placing the live text all use it, so they must share this one value.
  static double pitch() {
    return vtoText(Tokens::Typography::small).height() + registrarModalListSpacing;
  }

  QSize sizeHint() const override {
    // The last line has no gap below it: three lines of height 18 take 3 * 22 - 4 = 62. An empty
    // list is handled apart, as the sum would give -4.
    const double height =
        domains_.isEmpty() ? 0 : domains_.size() * pitch() - registrarModalListSpacing;
    return QSize(RegistrarModal::width, int(std::ceil(height)));
  }
  bool hasHeightForWidth() const override { return true; }
  // Each domain takes one line whatever the width, so the width is ignored.
  int heightForWidth(int) const override { return sizeHint().height(); }

protected:
  void paintEvent(QPaintEvent *event) override {
    QPainter painter(this);
    const VtoTextStyle style = vtoText(Tokens::Typography::small, Palette::textPrimary);
    const double line = style.height();
    const qsizetype first = qsizetype(std::max(0.0, std::floor(event->rect().top() / pitch())));
    const qsizetype last = qsizetype(std::ceil(event->rect().bottom() / pitch()));
    for (qsizetype i = first; i <= last && i < domains_.size(); ++i) {
      // The live text draws this line; painting it here as well would put two copies over each
      // other.
      if (i == hovered_) {
        continue;
      }
      style.draw(painter, QRectF(0, double(i) * pitch(), width(), line), domains_.at(i),
                 schemeFor(this), Qt::AlignLeft | Qt::AlignVCenter);
    }
  }

  void mouseMoveEvent(QMouseEvent *event) override {
    hover(qsizetype(event->position().y() / pitch()));
  }

  bool eventFilter(QObject *watched, QEvent *event) override {
    // The live line keeps its place while it holds a selection being made.
    if (watched == live_ && event->type() == QEvent::Leave && !live_->hasSelectedText()) {
      live_->hide();
      hovered_ = -1;
      update();
    }
    // The base class does not swallow the event, so the live text still gets its own leave event.
    return QWidget::eventFilter(watched, event);
  }

private:
  void hover(qsizetype index) {
    // Moves within the same line return here, so the text is not set anew under the pointer. A
    // position below the last line leaves the current live line as it is.
    if (index == hovered_ || index < 0 || index >= domains_.size()) {
      return;
    }
    hovered_ = index;
    live_->setText(domains_.at(index));
    live_->setGeometry(0, int(double(index) * pitch()), width(),
                       int(std::ceil(vtoText(Tokens::Typography::small).height())));
    live_->show();
    // The line left behind has to be painted again, and the new one is now left to the live text.
    update();
  }

  QList<QString> domains_;
  SelectableText *live_;
  // The index in domains_ of the line shown by live_, or -1 when there is none.
  qsizetype hovered_ = -1;
};

// "Get your keys" and the external-link mark after it, small and in the brand colour: a link
// that opens the registrar's page in the browser.
class RegistrarKeysLink final : public VtoControl {
public:
  explicit RegistrarKeysLink(QUrl target) : target_(std::move(target)) {
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyPointer(this, VtoCursor::link);
    connect(this, &VtoControl::clicked, this, [this] { openExternalLink(target_); });
  }

  // The accessible name, the size and the painting all take the words from here, so they cannot
  // drift apart.
  static QString text() { return QStringLiteral("Get your keys"); }

  QSize sizeHint() const override {
    const QSizeF words = vtoText(Tokens::Typography::small).measure(text());
    // Rounded up so that the icon is not clipped: words 70.2 wide give 70.2 + 3 + 12 = 85.2, and
    // so 86.
    return QSize(int(std::ceil(words.width() + registrarModalLinkGap + registrarModalLinkIcon)),
                 int(std::ceil(std::max(words.height(), registrarModalLinkIcon))));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VtoTextStyle style = vtoText(Tokens::Typography::small, Palette::brand);
    const double words = style.measure(text()).width();
    style.draw(painter, QRectF(0, 0, words, height()), text(), schemeFor(this),
               Qt::AlignLeft | Qt::AlignVCenter);
    // The icon follows the measured words rather than the widget's right edge and is centred in
    // the height: in a height of 16 it starts at 2.
    ControlPaint::icon(
        painter,
        QRectF(words + registrarModalLinkGap, (height() - registrarModalLinkIcon) / 2,
               registrarModalLinkIcon, registrarModalLinkIcon),
        QString(Icons::externalLink), resolved(Palette::brand, this), registrarModalLinkStroke);
  }

private:
  QUrl target_;
};

// Has no stretch of its own, because the callers differ: the form puts one before its buttons, the
// connected view puts one between them.
QHBoxLayout *registrarModalButtonRow() {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(registrarModalRowSpacing);
  return row;
}

QString registrarModalDomainCount(qsizetype count) {
  return Format::plural(count, QStringLiteral("domain"), QStringLiteral("domains"));
}

} // namespace

RegistrarModal::RegistrarModal(WorkspaceSession *session, RegistrarCatalog::Provider provider,
                               std::optional<ConnectedRegistrar> connected,
                               std::optional<QString> serverIp, bool canEdit, Done done,
                               AppModel *model, QWidget *parent)
    : QWidget(parent), session_(session), provider_(std::move(provider)),
      connected_(std::move(connected)), serverIpValue_(std::move(serverIp)), canEdit_(canEdit),
      done_(std::move(done)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(registrarModalSpacing);
  // Without the right to edit, form_ and the buttons in it stay null, which is why syncMode() and
  // setSaving() test for null.
  if (canEdit_) {
    form_ = makeForm();
    column->addWidget(form_);
  }
  // connected_ is read without a check inside makeConnected(), so the view is built only when it
  // holds a value.
  if (connected_) {
    connectedView_ = makeConnected();
    column->addWidget(connectedView_);
  }
  syncMode();
}

RegistrarModal::~RegistrarModal() = default;

RegistrarModal *RegistrarModal::present(WorkspaceSession *session,
                                        const RegistrarCatalog::Provider &provider,
                                        const std::optional<ConnectedRegistrar> &connected,
                                        const std::optional<QString> &serverIp, bool canEdit,
                                        Done done, AppModel *model) {
  if (model == nullptr) {
    return nullptr;
  }
  const QString title = connected ? provider.name : QStringLiteral("Connect ") + provider.name;
  RegistrarModal *content = nullptr;
  // The builder captures the arguments by reference and moves done out, so it must run once,
  // before this method returns.
  model->overlays()->present(title, std::nullopt, width, [&] {
    content =
        new RegistrarModal(session, provider, connected, serverIp, canEdit, std::move(done), model);
    return content;
  });
  // The constructor's own syncMode() ran before the overlay had this widget as its content, so it
  // could not set the default button. This second call can.
  if (content != nullptr) {
    content->syncMode();
  }
  return content;
}

// Compares letters exactly, so the query must already be in lower case, as filterChanged() makes
// it. The query may stand anywhere: "shop" finds "myshop.com". The order of the domains is kept.
QList<QString> RegistrarModal::matches(const QList<QString> &domains, const QString &query) {
  if (query.isEmpty()) {
    return domains;
  }
  QList<QString> out;
  for (const QString &domain : domains) {
    if (domain.contains(query)) {
      out << domain;
    }
  }
  return out;
}

QString RegistrarModal::labelHead(const QString &label) {
  const qsizetype cut = label.indexOf(QStringLiteral(" \u00B7 "));
  return cut < 0 ? label : label.left(cut);
}

// Gives a link only for a well-formed https address. For other text makeForm() leaves the link out
// and shows the note alone.
std::optional<QUrl> RegistrarModal::keysLink(const QString &keysUrl) {
  // QUrl lower-cases the scheme it reads, so the exact letters are checked on the text.
  const QUrl url(keysUrl, QUrl::StrictMode);
  if (!url.isValid() || !keysUrl.startsWith(QLatin1String("https:")) ||
      url.scheme() != QLatin1String("https")) {
    return std::nullopt;
  }
  return url;
}

QWidget *RegistrarModal::makeForm() {
  auto *form = new QWidget;
  auto *column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(registrarModalSpacing);

  auto *noteColumn = new QVBoxLayout;
  noteColumn->setSpacing(registrarModalNoteSpacing);
  noteColumn->addWidget(new TextBlock(provider_.note,
                                      vtoText(Tokens::Typography::small, Palette::textSecondary),
                                      true, Qt::AlignLeft | Qt::AlignTop));
  if (const auto link = keysLink(provider_.keysUrl)) {
    link_ = new RegistrarKeysLink(*link);
    noteColumn->addWidget(link_, 0, Qt::AlignLeft);
  }
  column->addLayout(noteColumn);

  // The row shows even when the address is not known, with a short notice in its place.
  if (provider_.needsIp) {
    serverIp_ = new QWidget;
    auto *row = new QHBoxLayout(serverIp_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(registrarModalRowSpacing);
    row->addWidget(mutedSmallText(QStringLiteral("Our server\u2019s IP")));
    if (serverIpValue_) {
      row->addWidget(new CopyText(*serverIpValue_, model_ ? model_->clock() : Clock::system()));
    } else {
      row->addWidget(mutedSmallText(QStringLiteral("Not available right now")));
    }
    row->addStretch();
    column->addWidget(serverIp_);
  }

  // Stays hidden until setProblem() has something to say; it sits above the fields, so a message
  // appears before the inputs it is about.
  banner_ = new VtoBanner(VtoBanner::Tone::danger, QString());
  banner_->hide();
  column->addWidget(banner_);

  for (const RegistrarCatalog::Field &field : provider_.fields) {
    // The handlers below outlive this loop, so they capture a copy of the key.
    const QString key = field.key;
    QWidget *input = nullptr;
    // Both kinds of input store their text in values_ under the field's key and clear the problem
    // on an edit. submit() reads values_ and not the widgets, so a new kind of input must do the
    // same.
    if (field.secret) {
      auto *secret = new PasswordField;
      connect(secret, &PasswordField::textChanged, this, [this, key](const QString &text) {
        values_.insert(key, text);
        setProblem(std::nullopt);
      });
      connect(secret, &PasswordField::submitted, this, &RegistrarModal::submit);
      input = secret;
    } else {
      auto *plain = new VtoTextField(QString(), QString(), std::nullopt, registrarModalFieldHeight,
                                     false, true);
      connect(plain, &VtoTextField::textChanged, this, [this, key](const QString &text) {
        values_.insert(key, text);
        setProblem(std::nullopt);
      });
      input = plain;
    }
    input->setAccessibleName(field.label);
    fields_.insert(key, input);
    column->addWidget(new VtoField(field.label, std::nullopt, std::nullopt, input));
  }

  auto *buttons = registrarModalButtonRow();
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  primary_ = new VtoButton(QString(), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(primary_);
  column->addLayout(buttons);
  connect(primary_, &VtoButton::clicked, this, &RegistrarModal::submit);
  // Cancel goes back one step: to the connected view when keys were being replaced, otherwise out
  // of the modal. Going back does not clear what was typed, as setReplacing() changes only which
  // view shows.
  connect(cancel_, &VtoButton::clicked, this, [this] {
    if (saving_) {
      return;
    }
    if (connected_) {
      setReplacing(false);
    } else {
      close();
    }
  });
  // Gives the primary button its title, which was left empty above. It has to come after both
  // buttons are made, since setSaving() uses cancel_ as soon as primary_ is set.
  setSaving(false);
  return form;
}

// Needs connected_ to hold a value. The search field, the count, the list and the line for no
// match are made here, and filterChanged() fills them.
QWidget *RegistrarModal::makeConnected() {
  auto *view = new QWidget;
  auto *outer = new QVBoxLayout(view);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(registrarModalSpacing);

  auto *column = new QVBoxLayout;
  column->setSpacing(registrarModalViewSpacing);
  auto *status = new QHBoxLayout;
  status->setSpacing(registrarModalRowSpacing);
  status->addWidget(new VtoBadge(QStringLiteral("Connected"), BadgeTone::success, true, false));
  status->addWidget(mutedSmallText(labelHead(connected_->label) + QStringLiteral(" \u00B7 Added ") +
                                   Format::dayMonthYear(connected_->connectedAt)),
                    1);
  column->addLayout(status);

  search_ = new VtoTextField(QStringLiteral("Find a domain"), QString(), QString(Icons::search),
                             registrarModalFieldHeight, false, true);
  search_->setAccessibleName(QStringLiteral("Find a domain"));
  connect(search_, &VtoTextField::textChanged, this, &RegistrarModal::filterChanged);
  column->addWidget(search_);

  count_ = mutedSmallText(QString());
  column->addWidget(count_);

  // The list and the line for no match share one scrolling column, and filterChanged() shows one
  // of them at a time.
  auto *listColumn = new QWidget;
  auto *listLayout = new QVBoxLayout(listColumn);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(0);
  list_ = new RegistrarDomainList;
  list_->setAccessibleName(QStringLiteral("Domains"));
  listLayout->addWidget(list_);
  miss_ = mutedSmallText(QString());
  listLayout->addWidget(miss_);
  auto *scroll = new ModalScroll(listHeight, listColumn);
  scroll->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroll);
  outer->addLayout(column);

  // Someone who may not edit gets the search and the list without these actions, so disconnect_
  // and replace_ are not made.
  if (canEdit_) {
    auto *actions = registrarModalButtonRow();
    disconnect_ = new VtoButton(QStringLiteral("Disconnect"), std::nullopt, ButtonVariant::ghost,
                                ButtonSize::md);
    replace_ = new VtoButton(QStringLiteral("Replace keys"), QString(Icons::key),
                             ButtonVariant::secondary, ButtonSize::md);
    actions->addWidget(disconnect_);
    actions->addStretch();
    actions->addWidget(replace_);
    outer->addLayout(actions);
    connect(replace_, &VtoButton::clicked, this, [this] { setReplacing(true); });
    connect(disconnect_, &VtoButton::clicked, this, &RegistrarModal::disconnect);
  }
  // Runs the filter once with an empty query to fill the view. It must stay last, as it writes to
  // the count, the list and the line for no match.
  filterChanged();
  return view;
}

// The form shows to someone who can edit, either when nothing is connected yet or while keys are
// being replaced. Without the right to edit, replacing_ has no effect.
bool RegistrarModal::showsForm() const {
  return canEdit_ && (!connected_ || replacing_);
}

// With nothing connected and no right to edit, this and showsForm() are both false, and neither
// view shows.
bool RegistrarModal::showsConnected() const {
  return connected_.has_value() && !showsForm();
}

// Must be called after a change to replacing_, since visibility does not follow the flag by
// itself.
void RegistrarModal::syncMode() {
  if (form_ != nullptr) {
    form_->setVisible(showsForm());
  }
  if (connectedView_ != nullptr) {
    connectedView_->setVisible(showsConnected());
  }
  // Return presses the primary button only while the key form shows.
  if (model_) {
    // The overlay may hold another modal, or not hold this one yet, so the default button is set
    // only when the content is this widget.
    if (const auto &shown = model_->overlays()->modal();
        shown && shown->widgets && shown->content() == this) {
      shown->widgets->defaultButton = showsForm() ? primary_ : nullptr;
    }
  }
}

void RegistrarModal::setReplacing(bool replacing) {
  replacing_ = replacing;
  syncMode();
}

void RegistrarModal::filterChanged() {
  const QList<QString> &all = connected_->domains;
  const QString typed = search_->text().trimmed();
  const QString query = typed.toLower();
  shown_ = matches(all, query);
  // Without a query the line gives the total, such as "12 domains"; with one it gives the share,
  // such as "3 of 12".
  count_->setText(query.isEmpty() ? registrarModalDomainCount(all.size())
                                  : QString::number(shown_.size()) + QStringLiteral(" of ") +
                                        QString::number(all.size()));
  // The cast holds because makeConnected() puts a RegistrarDomainList in list_ and nothing else is
  // assigned to it.
  static_cast<RegistrarDomainList *>(list_)->setDomains(shown_);
  list_->setVisible(!shown_.isEmpty());
  miss_->setText(QStringLiteral("No domain matches \u201C") + typed + QStringLiteral("\u201D"));
  miss_->setVisible(shown_.isEmpty());
}

// Each edit of a field clears the problem through here, so an unchanged value returns early and
// leaves the banner alone.
void RegistrarModal::setProblem(std::optional<QString> problem) {
  if (problem_ == problem) {
    return;
  }
  problem_ = std::move(problem);
  if (banner_ != nullptr) {
    banner_->setText(problem_.value_or(QString()));
    banner_->setVisible(problem_.has_value());
  }
}

// The flag is stored before the check for null, so it is right even when no form was made.
void RegistrarModal::setSaving(bool saving) {
  saving_ = saving;
  if (primary_ == nullptr) {
    return;
  }
  // Saving is tested first, so a running check shows its own title. Otherwise the title tells a
  // replacement from a first connection.
  primary_->setTitle(saving_      ? QStringLiteral("Checking keys\u2026")
                     : connected_ ? QStringLiteral("Save new keys")
                                  : QStringLiteral("Connect"));
  primary_->setLoading(saving_);
  cancel_->setEnabled(!saving_);
}

void RegistrarModal::submit() {
  // Turns away a second press during a save, and a call while the form is hidden.
  if (saving_ || !showsForm()) {
    return;
  }
  for (const RegistrarCatalog::Field &field : provider_.fields) {
    // A field that was never edited has no entry, and value() then gives an empty string, so it
    // counts as blank, as does one with only spaces. The trimming is for this test; the text is
    // sent as it was typed.
    if (values_.value(field.key).trimmed().isEmpty()) {
      setProblem(QStringLiteral("Fill in every field."));
      return;
    }
  }
  // Tested before anything changes, so without a session or store the form stays as it was.
  SettingsStore *store = session_ ? SettingsStore::of(*session_) : nullptr;
  if (store == nullptr) {
    return;
  }
  setSaving(true);
  // Takes away the last attempt's message, so it does not stand beside the new check.
  setProblem(std::nullopt);
  QPointer<RegistrarModal> self(this);
  QPointer<WorkspaceSession> session = session_;
  const QString provider = provider_.id;
  const QString name = provider_.name;
  // A copy, so edits made during the check do not alter what is sent.
  const QMap<QString, QString> credentials = values_;
  const Done done = done_;
  // The store runs the save, so that it ends even when the modal goes first.
  store->run(
      [self, session, provider, name, credentials, done](CancelToken cancel) -> QCoro::Task<> {
        if (!session) {
          co_return;
        }
        auto sending =
            session->send(Requests::connectRegistrar(provider, credentials), std::move(cancel));
        const auto answer = co_await sending;
        if (!answer) {
          // A cancelled request shows no message, but saving ends in either case so that the form
          // can be used again.
          const APIError error = APIError::wrap(answer.error());
          if (self) {
            if (!error.isCancelled()) {
              self->setProblem(error.userMessage());
            }
            self->setSaving(false);
          }
          co_return;
        }
        // The count comes from the answer, because connected_ still holds what the modal was
        // opened with.
        const qsizetype count = answer->domains.size();
        if (done) {
          auto reloading = done();
          co_await reloading;
        }
        // The session may have gone during the reload, so it is tested again before the toast.
        if (session) {
          session->toast(name + QStringLiteral(" connected \u00B7 ") +
                         registrarModalDomainCount(count));
        }
        if (self) {
          self->close();
          self->setSaving(false);
        }
      });
}

// Asks first, then closes the modal, and sends the request only after a yes. The steps run in one
// task, so it keeps what it needs after the modal is gone.
void RegistrarModal::disconnect() {
  SettingsStore *store = session_ ? SettingsStore::of(*session_) : nullptr;
  if (store == nullptr) {
    return;
  }
  // The modal is closed halfway through the task, so the provider's id, its name and the callback
  // are copied beforehand.
  QPointer<RegistrarModal> self(this);
  QPointer<WorkspaceSession> session = session_;
  const QString provider = provider_.id;
  const QString name = provider_.name;
  const Done done = done_;
  store->run([self, session, provider, name, done](CancelToken cancel) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto asking = session->confirm(
        QStringLiteral("Disconnect ") + name + QStringLiteral("?"),
        QStringLiteral("We delete the saved keys. New inboxes on its domains will need DNS set up "
                       "another way until you connect it again."),
        QStringLiteral("Disconnect"), ButtonVariant::danger);
    const bool yes = co_await asking;
    // The question stood in the modal's place, and the modal goes with it on either answer.
    if (self) {
      self->close();
    }
    // Tested after the modal is closed, so a no closes it too but sends nothing.
    if (!yes) {
      co_return;
    }
    auto sending = SettingsChanges::sendReported(session, Requests::disconnectRegistrar(provider),
                                                 std::move(cancel));
    // When the request does not succeed, the task ends here with no reload and no "disconnected"
    // toast.
    if (!co_await sending) {
      co_return;
    }
    // The reload is awaited first, so the toast comes when it has finished.
    if (done) {
      auto reloading = done();
      co_await reloading;
    }
    if (session) {
      session->toast(name + QStringLiteral(" disconnected"));
    }
  });
}

void RegistrarModal::close() {
  // Only this modal: another may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
