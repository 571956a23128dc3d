/*
 * Leads the user from an admin address to connected Google Workspace inboxes in one widget. The
 * panels are built once; afterwards handlers and answers change only the fields, state() derives
 * the step from them, and showState brings every panel in line. Status load and poll hang on
 * TaskHandle fields and end with the view, while the directory search and the connect run as the
 * store's tasks and may outlive it. Those check a QPointer and closed_ before touching the view.
 * The poll begins when the directory answer says the admin step is missing, and ends on another
 * answer, on the time limit or through stopPolling.
 */
#include "accounts/GoogleWorkspaceFlow.h"

#include "accounts/AccountsStore.h"
#include "accounts/AddAccountModal.h"
#include "accounts/GoogleInboxLists.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/LoadingRing.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/mailboxes/RequestsMailboxes.h"
#include "overlays/host/Overlays.h"
#include "overlays/widgets/CopyText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

constexpr int googleFlowGap = 16;
constexpr int googleFlowButtonGap = 8;
constexpr int googleWaitingPadding = 16;
constexpr int googleWaitingGap = 12;
constexpr int googleStatusGap = 8;
constexpr int googleStatusLabel = 64;
constexpr double googleWaitingRadius = 10;
constexpr double googleWaitingTint = 0.4;
constexpr double googleWaitingRing = 14;
const QString googleFlowTitle = QStringLiteral("Google Workspace");

QHBoxLayout *googleButtonRow() {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(googleFlowButtonGap);
  return row;
}

QVBoxLayout *googleColumn(QWidget *panel, int gap) {
  auto *column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(gap);
  return column;
}

// The console's address as selectable text on one line, in the theme's muted colour.
class GoogleAdminUrlLine final : public QLabel {
public:
  GoogleAdminUrlLine() {
    setFont(VtoType::mono());
    // Keeps the address literal: a QLabel would otherwise guess whether its text is markup.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setWordWrap(false);
  }

protected:
  void paintEvent(QPaintEvent *event) override {
    const ColorScheme scheme = schemeFor(this);
    if (applied_ != int(scheme)) {
      // Noted before setPalette, which asks for another paint; that one then finds the scheme
      // already applied and does not set the palette again.
      applied_ = int(scheme);
      QPalette colours = palette();
      colours.setColor(QPalette::WindowText, Palette::textMuted.resolved(scheme));
      colours.setColor(QPalette::Highlight, Palette::brandSoft.resolved(scheme));
      colours.setColor(QPalette::HighlightedText, Palette::textPrimary.resolved(scheme));
      setPalette(colours);
    }
    QLabel::paintEvent(event);
  }

private:
  // -1 stands for no scheme yet, so the first paint sets the colours.
  int applied_ = -1;
};

// "Client ID" or "Scopes" over 64 pixels, then the value that copies itself.
QWidget *googleStatusRow(const QString &label, CopyText *value) {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(googleStatusGap);
  auto *name = new TextBlock(label, vtoText(Tokens::Typography::caption, Palette::textMuted), false,
                             Qt::AlignLeft | Qt::AlignVCenter);
  name->setFixedWidth(googleStatusLabel);
  layout->addWidget(name, 0, Qt::AlignTop);
  layout->addWidget(value, 1, Qt::AlignTop);
  return row;
}

} // namespace

const QString GoogleWorkspaceFlow::adminConsoleHost = QStringLiteral("admin.google.com");
const QString GoogleWorkspaceFlow::exampleAdmin = QStringLiteral("admin@yourcompany.com");

// The setup calls must come before showState, which writes to the widgets they create. Each step
// gets a panel of its own in the column, and only visibility changes later.
GoogleWorkspaceFlow::GoogleWorkspaceFlow(AccountsStore *store, AppModel *model,
                                         std::function<void()> back, QWidget *parent)
    : QWidget(parent), store_(store), model_(model), back_(std::move(back)) {
  auto *column = googleColumn(this, googleFlowGap);
  head_ = new FlowHead(QStringLiteral("Google Workspace: every inbox on the domain"), [this] {
    stopPolling();
    if (back_) {
      back_();
    }
  });
  column->addWidget(head_);

  // Starts with an empty layout; showState adds the error view to it the first time there is an
  // error to show.
  errorPanel_ = new QWidget;
  googleColumn(errorPanel_, 0);
  column->addWidget(errorPanel_);

  notSetUpPanel_ = new QWidget;
  auto *notSetUp = googleColumn(notSetUpPanel_, googleWaitingGap);
  notSetUpBanner_ = new VtoBanner(VtoBanner::Tone::warning, QString());
  notSetUp->addWidget(notSetUpBanner_);
  auto *closeRow = googleButtonRow();
  closeRow->addStretch();
  close_ = new VtoButton(QStringLiteral("Close"), std::nullopt, ButtonVariant::secondary,
                         ButtonSize::md);
  closeRow->addWidget(close_);
  notSetUp->addLayout(closeRow);
  column->addWidget(notSetUpPanel_);

  banner_ = new VtoBanner(VtoBanner::Tone::danger, QString());
  column->addWidget(banner_);

  adminPanel_ = new QWidget;
  setupAdmin(adminPanel_);
  column->addWidget(adminPanel_);
  pickPanel_ = new QWidget;
  setupPick(pickPanel_);
  column->addWidget(pickPanel_);
  resultsPanel_ = new QWidget;
  setupResults(resultsPanel_);
  column->addWidget(resultsPanel_);

  // Qualified because this class has a connect of its own, for addresses, which hides the one from
  // QObject.
  QObject::connect(close_, &VtoButton::clicked, this, [this] { dismiss(); });
  if (store_) {
    // The session going ends the poll with it; nothing is left to ask.
    QObject::connect(store_, &QObject::destroyed, this, [this] { stopPolling(); });
    QObject::connect(store_, &AccountsStore::sessionChanged, this, [this] {
      if (!store_ || !store_->session()) {
        stopPolling();
      }
    });
  }
  if (model_) {
    // The modal closing ends the poll and the status load, even while this widget waits to
    // be deleted.
    QObject::connect(model_->overlays(), &Overlays::modalChanged, this, [this] {
      // Until the widget has been seen in the modal, being off screen only means that it is not
      // there yet. A suspended modal is kept to come back, so that does not count as closing
      // either.
      if (seenOnScreen_ && !onScreen() && !suspended()) {
        closed_ = true;
        stopPolling();
        statusTask_.cancel();
      }
    });
  }
  showState();
  loadStatus();
}

GoogleWorkspaceFlow::~GoogleWorkspaceFlow() = default;

void GoogleWorkspaceFlow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Stays true once set; the modalChanged handler needs it to tell a closed modal from one that
  // has not opened yet.
  seenOnScreen_ = seenOnScreen_ || onScreen();
  // Now inside the modal: its Return presses this state's main button.
  showState();
}

void GoogleWorkspaceFlow::setupAdmin(QWidget *panel) {
  auto *column = googleColumn(panel, googleFlowGap);
  adminField_ = new VtoTextField(exampleAdmin, QString(), QString(Icons::atSign), 36, true, false);
  adminField_->editor()->setAccessibleName(QStringLiteral("Your Google Workspace admin address"));
  adminBox_ = new VtoField(QStringLiteral("Your Google Workspace admin address"),
                           QStringLiteral("The account you sign in to ") + adminConsoleHost +
                               QStringLiteral(" with. Vantoro reads the list of users on its "
                                              "domain; no password is typed here."),
                           std::nullopt, adminField_);
  column->addWidget(adminBox_);
  // Creates waitingBox_, so it has to run before the box is added to the column.
  setupWaiting();
  column->addWidget(waitingBox_);
  auto *buttons = googleButtonRow();
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  find_ = new VtoButton(QStringLiteral("Find inboxes"), QString(Icons::search),
                        ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(find_);
  column->addLayout(buttons);

  QObject::connect(adminField_, &VtoTextField::textChanged, this, [this](const QString &text) {
    // Each keystroke goes to admin_ and through showState, because the Find button is enabled by
    // what admin_ holds.
    admin_ = text;
    showState();
  });
  QObject::connect(adminField_, &VtoTextField::submitted, this, [this] { findInboxes(); });
  QObject::connect(find_, &VtoButton::clicked, this, [this] { findInboxes(); });
  QObject::connect(cancel_, &VtoButton::clicked, this, [this] {
    // Needed on its own, since dismiss does nothing while the view is not in the open modal.
    stopPolling();
    dismiss();
  });
}

void GoogleWorkspaceFlow::setupWaiting() {
  waitingBox_ = new QWidget;
  vtoCardSurface(waitingBox_,
                 CardSurface{googleWaitingRadius, Palette::brandSoft.withOpacity(googleWaitingTint),
                             Palette::borderDefault, false});
  auto *column = new QVBoxLayout(waitingBox_);
  column->setContentsMargins(googleWaitingPadding, googleWaitingPadding, googleWaitingPadding,
                             googleWaitingPadding);
  column->setSpacing(googleWaitingGap);
  auto *top = googleButtonRow();
  top->addWidget(new LoadingRing(googleWaitingRing, Palette::brand), 0, Qt::AlignVCenter);
  top->addWidget(new TextBlock(QStringLiteral("Waiting for your Authorize click in Google Admin"),
                               vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary), false,
                               Qt::AlignLeft | Qt::AlignVCenter),
                 1, Qt::AlignVCenter);
  column->addLayout(top);
  column->addWidget(new TextBlock(
      QStringLiteral("1. Open Google Admin \u2192 Security \u2192 API controls \u2192 Domain-wide "
                     "delegation.\n2. Add new, paste the client ID and the scopes below, "
                     "Authorize.\n3. Come back here: this step continues on its own."),
      vtoText(Tokens::Typography::small, Palette::textSecondary), true,
      Qt::AlignLeft | Qt::AlignTop));
  // Kept in one widget so that showStatusRows can hide the values together until the status has
  // arrived.
  statusRows_ = new QWidget;
  auto *rows = googleColumn(statusRows_, googleStatusGap);
  Clock &clock = model_ ? model_->clock() : Clock::system();
  clientId_ = new CopyText(QString(), clock);
  scope_ = new CopyText(QString(), clock);
  rows->addWidget(googleStatusRow(QStringLiteral("Client ID"), clientId_));
  rows->addWidget(googleStatusRow(QStringLiteral("Scopes"), scope_));
  adminUrl_ = new GoogleAdminUrlLine;
  rows->addWidget(adminUrl_);
  column->addWidget(statusRows_);
  checked_ = new TextBlock(QString(), vtoText(Tokens::Typography::caption, Palette::textHint),
                           false, Qt::AlignLeft | Qt::AlignVCenter);
  column->addWidget(checked_);
}

void GoogleWorkspaceFlow::setupPick(QWidget *panel) {
  auto *column = googleColumn(panel, googleFlowGap);
  auto *summary = googleButtonRow();
  summary_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted), false,
                           Qt::AlignLeft | Qt::AlignVCenter);
  summary->addWidget(summary_, 1, Qt::AlignVCenter);
  pickAll_ = new VtoButton(QStringLiteral("Select all"), std::nullopt, ButtonVariant::ghost,
                           ButtonSize::sm);
  summary->addWidget(pickAll_, 0, Qt::AlignVCenter);
  column->addLayout(summary);
  // The list keeps no picks itself but asks picked_ through this function. Any code that changes
  // picked_ under a shown list must therefore call picksChanged.
  inboxList_ =
      new GoogleInboxList([this](const QString &address) { return picked_.contains(address); });
  column->addWidget(inboxList_);
  auto *buttons = googleButtonRow();
  otherAdmin_ = new VtoButton(QStringLiteral("Other admin"), std::nullopt, ButtonVariant::ghost,
                              ButtonSize::md);
  buttons->addWidget(otherAdmin_);
  buttons->addStretch();
  pickCancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                              ButtonSize::md);
  connectButton_ =
      new VtoButton(QString(), QString(Icons::check), ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(pickCancel_);
  buttons->addWidget(connectButton_);
  column->addLayout(buttons);

  QObject::connect(pickAll_, &VtoButton::clicked, this, [this] { togglePickAll(); });
  QObject::connect(inboxList_, &GoogleInboxList::toggled, this,
                   [this](const QString &address, bool on) { setPicked(address, on); });
  // The two ways out differ: this one returns to the address form within the modal, while Cancel
  // closes the modal.
  QObject::connect(otherAdmin_, &VtoButton::clicked, this, [this] { backToAdmin(); });
  QObject::connect(pickCancel_, &VtoButton::clicked, this, [this] { dismiss(); });
  QObject::connect(connectButton_, &VtoButton::clicked, this, [this] { connectPicked(); });
}

void GoogleWorkspaceFlow::setupResults(QWidget *panel) {
  auto *column = googleColumn(panel, googleFlowGap);
  resultList_ = new GoogleResultList;
  column->addWidget(resultList_);
  auto *buttons = googleButtonRow();
  retry_ =
      new VtoButton(QString(), QString(Icons::refresh), ButtonVariant::secondary, ButtonSize::md);
  buttons->addWidget(retry_);
  buttons->addStretch();
  done_ =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(done_);
  column->addLayout(buttons);
  QObject::connect(retry_, &VtoButton::clicked, this, [this] { retryFailed(); });
  QObject::connect(done_, &VtoButton::clicked, this, [this] { dismiss(); });
}

// A light check for the button, not a full test of the address; the service has the last word.
// What follows the last @ must contain a dot: "firm.example" passes and "firm" does not. A lone @
// leaves no pieces, hence the test for an empty list before constLast.
bool GoogleWorkspaceFlow::adminLooksValid(const QString &admin) {
  const QString trimmed = admin.trimmed();
  if (!trimmed.contains(u'@')) {
    return false;
  }
  const QStringList pieces = trimmed.split(u'@', Qt::SkipEmptyParts);
  return !pieces.isEmpty() && pieces.constLast().contains(u'.');
}

// The addresses not connected yet, in the order of the answer.
QList<QString> GoogleWorkspaceFlow::newAddresses(const GoogleDirectory &directory) {
  // A set: a domain holds tens of thousands of addresses.
  const QSet<QString> existing(directory.existing.cbegin(), directory.existing.cend());
  QList<QString> fresh;
  fresh.reserve(directory.addresses.size());
  for (const QString &address : directory.addresses) {
    if (!existing.contains(address)) {
      fresh.append(address);
    }
  }
  return fresh;
}

// Anything but "connected" and "exists" counts as failed, so a status this code does not know can
// be retried as well.
QList<GoogleConnectResult> GoogleWorkspaceFlow::failedResults(const GoogleConnectOutcome &outcome) {
  QList<GoogleConnectResult> failed;
  for (const GoogleConnectResult &result : outcome.results) {
    if (result.status != QLatin1String("connected") && result.status != QLatin1String("exists")) {
      failed.append(result);
    }
  }
  return failed;
}

// The last field is true for exactly the two statuses that failedResults leaves out; keep the two
// methods in step when a status is added. An unknown status reads "Failed", in line with that
// method.
GoogleWorkspaceFlow::ResultLook GoogleWorkspaceFlow::resultLabel(const QString &status) {
  if (status == QLatin1String("connected")) {
    return {QStringLiteral("Connected"), BadgeTone::success, true};
  }
  if (status == QLatin1String("exists")) {
    return {QStringLiteral("Already here"), BadgeTone::neutral, true};
  }
  if (status == QLatin1String("admin_step_missing")) {
    return {QStringLiteral("Not authorized"), BadgeTone::danger, false};
  }
  if (status == QLatin1String("invalid")) {
    return {QStringLiteral("Invalid"), BadgeTone::danger, false};
  }
  return {QStringLiteral("Failed"), BadgeTone::danger, false};
}

// The step is derived and not stored, so the order of the checks matters. outcome_ goes before
// directory_ because the directory stays set while the results show. Until the status has arrived
// neither of the first two checks applies, and the user can already type an address.
GoogleWorkspaceFlow::State GoogleWorkspaceFlow::state() const {
  if (statusError_) {
    return State::error;
  }
  if (status_ && !status_->ready) {
    return State::notSetUp;
  }
  if (outcome_) {
    return State::results;
  }
  if (directory_) {
    return State::pick;
  }
  return State::admin;
}

// Also the retry of the error view, so the old error is cleared first and the address form shows
// during the request. Without a session nothing is asked and the form stays.
void GoogleWorkspaceFlow::loadStatus() {
  statusError_.reset();
  showState();
  WorkspaceSession *session = store_ ? store_->session() : nullptr;
  if (session == nullptr) {
    return;
  }
  QPointer<WorkspaceSession> owner(session);
  statusTask_ = TaskHandle::start([this, owner](CancelToken cancel) -> QCoro::Task<> {
    if (!owner) {
      co_return;
    }
    auto asking = owner->send(Requests::googleWorkspaceStatus(), cancel);
    auto answer = co_await asking;
    // The handle is this view's field: a cancelled wait means the view is going.
    if (cancel.isCancelled()) {
      co_return;
    }
    if (answer) {
      // A status that is not ready moves the view to the "not set up" step through state(); a
      // ready one only fills in the waiting box.
      status_ = *answer;
    } else if (!answer.error().isCancelled()) {
      statusError_ = answer.error();
    }
    showState();
  });
}

// Runs from the button and from Return in the field, so it repeats the checks that disable the
// button. looking_ keeps a second request from starting before the first has answered.
void GoogleWorkspaceFlow::findInboxes() {
  if (!adminLooksValid(admin_) || looking_ || !store_ || !store_->session()) {
    return;
  }
  looking_ = true;
  setProblem(std::nullopt);
  showState();
  QPointer<GoogleWorkspaceFlow> self(this);
  QPointer<AccountsStore> store = store_;
  const QString address = admin_.trimmed();
  store_->run([self, store, address](CancelToken cancel) -> QCoro::Task<> {
    WorkspaceSession *session = store ? store->session() : nullptr;
    if (session == nullptr) {
      co_return;
    }
    auto asking = session->send(Requests::googleWorkspaceDirectory(address), cancel);
    auto answer = co_await asking;
    // The task belongs to the store, so the answer can come after the modal has closed; a view
    // still waiting to be deleted is then left alone.
    if (!self || self->closed_) {
      co_return;
    }
    self->looking_ = false;
    if (answer) {
      self->apply(*answer);
    } else if (!answer.error().isCancelled()) {
      self->setProblem(answer.error().userMessage());
    }
    self->showState();
  });
}

// Sorts an answer by its code. No code means a directory to show, and "admin_step_missing" means
// waiting for the user's step in the console. Any other code ends the wait with a message, where
// the service's own text goes before the ones written here.
void GoogleWorkspaceFlow::apply(const GoogleDirectory &answer) {
  const QString code = answer.code.value_or(QString());
  if (code.isEmpty()) {
    showDirectory(answer);
    return;
  }
  if (code == QLatin1String("admin_step_missing")) {
    // A search answered during the wait must not start the poll over, as that would set the waited
    // time back to zero.
    if (!waiting_) {
      startPolling();
    }
    return;
  }
  stopPolling();
  if (answer.message) {
    setProblem(*answer.message);
  } else if (code == QLatin1String("need_admin")) {
    setProblem(QStringLiteral("That address is not a Google Workspace admin. Use the account that "
                              "signs in to ") +
               adminConsoleHost + u'.');
  } else if (code == QLatin1String("personal_gmail")) {
    setProblem(QStringLiteral("That is a personal Gmail address. Google Workspace only."));
  } else {
    setProblem(QStringLiteral("Google answered with ") + code + u'.');
  }
  // setProblem only stores the text; the banner appears when showState has looked at problem_.
  showState();
}

// Opens the pick step with every new address picked. With 10 addresses of which 4 are existing, 10
// rows are listed, 6 are picked and the description starts with "10 inboxes on".
void GoogleWorkspaceFlow::showDirectory(const GoogleDirectory &answer) {
  stopPolling();
  directory_ = answer;
  newOnes_ = newAddresses(answer);
  // Filled before setRows, because the list asks picked_ which of its rows are on.
  picked_ = QSet<QString>(newOnes_.cbegin(), newOnes_.cend());
  const QSet<QString> existing(answer.existing.cbegin(), answer.existing.cend());
  QList<GoogleInboxRow> rows;
  rows.reserve(answer.addresses.size());
  for (const QString &address : answer.addresses) {
    rows.append({address, existing.contains(address)});
  }
  inboxList_->setRows(std::move(rows));
  retitle(QString::number(answer.addresses.size()) + QStringLiteral(" inboxes on ") +
          answer.domain);
  showState();
}

// The fields are set before the task starts, since poll reads waitedSeconds_ in its loop
// condition.
void GoogleWorkspaceFlow::startPolling() {
  waiting_ = true;
  waitedSeconds_ = 0;
  pollTask_ = TaskHandle::start([this](CancelToken cancel) { return poll(cancel); });
  showState();
}

// Can be called at any time, also with no poll running. showState runs only if the view was
// waiting, so a needless call redraws nothing.
void GoogleWorkspaceFlow::stopPolling() {
  pollTask_.cancel();
  pollTask_ = TaskHandle();
  if (waiting_) {
    waiting_ = false;
    showState();
  }
}

// Asks for the directory again at fixed intervals until the answer is no longer
// "admin_step_missing" or the limit is reached. Each cycle sleeps first, because findInboxes has
// only just asked. waitedSeconds_ adds up the sleeps alone and not the time the requests take.
QCoro::Task<> GoogleWorkspaceFlow::poll(CancelToken cancel) {
  // The handle is this view's field, so a live token means a live view.
  Clock &clock = model_ ? model_->clock() : Clock::system();
  while (!cancel.isCancelled() && waitedSeconds_ < pollLimitSeconds) {
    if (!co_await clock.sleep(std::chrono::seconds(pollSeconds), cancel) || cancel.isCancelled()) {
      co_return;
    }
    waitedSeconds_ += pollSeconds;
    // Brings the "Checked" line up to date before the request goes out.
    showState();
    WorkspaceSession *session = store_ ? store_->session() : nullptr;
    if (session == nullptr) {
      co_return;
    }
    auto asking = session->send(Requests::googleWorkspaceDirectory(admin_.trimmed()), cancel);
    auto answer = co_await asking;
    // After a cancel the view may be gone, so the token is checked before any field is touched,
    // here and after the sleep.
    if (cancel.isCancelled()) {
      co_return;
    }
    if (!answer) {
      continue; // the next cycle asks again
    }
    if (answer->code.value_or(QString()) == QLatin1String("admin_step_missing")) {
      continue;
    }
    apply(*answer);
    // The poll has to end here: apply may have called stopPolling, which cancels this very task.
    co_return;
  }
  if (cancel.isCancelled()) {
    co_return;
  }
  // Only the time limit leads here. The task is ending by itself, so the flag is cleared directly
  // and not through stopPolling.
  waiting_ = false;
  setProblem(QStringLiteral("No Authorize click seen in 15 minutes. Do the step in Google Admin, "
                            "then press Find inboxes again."));
  showState();
}

// Comparing the sizes is enough because picks come only from the new addresses. With 6 new and 4
// picked, the first press picks all 6 and the next one clears them.
void GoogleWorkspaceFlow::togglePickAll() {
  if (picked_.size() != newOnes_.size()) {
    picked_ = QSet<QString>(newOnes_.cbegin(), newOnes_.cend());
  } else {
    picked_.clear();
  }
  inboxList_->picksChanged();
  showState();
}

// Connected addresses are listed too but cannot be picked; the request must not carry them, and
// togglePickAll counts on their absence.
void GoogleWorkspaceFlow::setPicked(const QString &address, bool on) {
  if (!directory_ || directory_->existing.contains(address)) {
    return;
  }
  if (on) {
    picked_.insert(address);
  } else {
    picked_.remove(address);
  }
  inboxList_->picksChanged();
  showState();
}

// Both have to go, as either one alone would keep state() from returning to the address form. The
// typed address stays, and the next directory fills the picks anew.
void GoogleWorkspaceFlow::backToAdmin() {
  directory_.reset();
  outcome_.reset();
  showState();
}

// A QSet has no fixed order, so the addresses are sorted to make the same picks give the same
// request.
void GoogleWorkspaceFlow::connectPicked() {
  QList<QString> addresses(picked_.cbegin(), picked_.cend());
  std::sort(addresses.begin(), addresses.end());
  connect(addresses);
}

// Sends only the addresses that failed last time. The new answer replaces outcome_, so the result
// list then shows just the retried ones.
void GoogleWorkspaceFlow::retryFailed() {
  if (!outcome_) {
    return;
  }
  QList<QString> addresses;
  for (const GoogleConnectResult &result : failedResults(*outcome_)) {
    addresses.append(result.address);
  }
  connect(addresses);
}

// Shared by the first connect and the retry. An empty list, a request under way or a missing
// session makes it do nothing. The work is the store's, so closing the modal stops neither the
// toast nor the reload; only the steps that go through view() are left out.
void GoogleWorkspaceFlow::connect(const QList<QString> &addresses) {
  if (addresses.isEmpty() || connecting_ || !store_ || !store_->session()) {
    return;
  }
  connecting_ = true;
  setProblem(std::nullopt);
  showState();
  QPointer<GoogleWorkspaceFlow> self(this);
  QPointer<AccountsStore> store = store_;
  const qsizetype sent = addresses.size();
  store_->run([self, store, addresses, sent](CancelToken cancel) -> QCoro::Task<> {
    // The view while it is alive and its modal open; a closed one is left alone.
    const auto view = [&self]() -> GoogleWorkspaceFlow * {
      return self && !self->closed_ ? self.data() : nullptr;
    };
    WorkspaceSession *session = store ? store->session() : nullptr;
    if (session == nullptr) {
      co_return;
    }
    auto sending = session->send(Requests::googleWorkspaceConnect(addresses), cancel);
    auto answer = co_await sending;
    if (!answer) {
      if (GoogleWorkspaceFlow *flow = view()) {
        flow->connecting_ = false;
        if (!answer.error().isCancelled()) {
          flow->setProblem(answer.error().userMessage());
        }
        flow->showState();
      }
      co_return;
    }
    if (GoogleWorkspaceFlow *flow = view()) {
      // Setting outcome_ is what moves state() on to the results; the list gets its rows at the
      // same moment, ahead of the showState below.
      flow->outcome_ = *answer;
      flow->resultList_->setResults(answer->results);
    }
    // The session is read again after the wait, since the store may have lost or changed it
    // meanwhile. No toast appears when nothing was connected.
    if (answer->connected > 0 && store && store->session()) {
      store->session()->toast(
          Format::plural(answer->connected, QStringLiteral("inbox"), QStringLiteral("inboxes")) +
              QStringLiteral(" connected"),
          Toasts::Tone::success);
    }
    if (GoogleWorkspaceFlow *flow = view()) {
      // Counts this request alone: a retry of 3 failed inboxes that connects 2 reads "2 of 3
      // connected".
      flow->retitle(QString::number(answer->connected) + QStringLiteral(" of ") +
                    QString::number(sent) + QStringLiteral(" connected"));
      flow->showState();
    }
    if (store && store->session()) {
      auto reloading = store->reload(cancel);
      co_await reloading;
    }
    if (GoogleWorkspaceFlow *flow = view()) {
      // Cleared only after the reload, so the button keeps its loading look and a retry is refused
      // until the account list is up to date.
      flow->connecting_ = false;
      flow->showState();
    }
  });
}

// An empty optional clears the problem. The banner's old text may stay, because showState hides
// the banner then.
void GoogleWorkspaceFlow::setProblem(std::optional<QString> problem) {
  problem_ = std::move(problem);
  if (problem_) {
    banner_->setText(*problem_);
  }
}

// True only while the open modal's content holds this view. That also proves model_ is there, and
// retitle, claimDefault and dismiss use it without a further check.
bool GoogleWorkspaceFlow::onScreen() const {
  if (!model_) {
    return false;
  }
  const auto &modal = model_->overlays()->modal();
  return modal && modal->content() && modal->content()->isAncestorOf(this);
}

// True while the modal holding this view is put aside; the modalChanged handler then leaves the
// poll and the status load running.
bool GoogleWorkspaceFlow::suspended() const {
  const std::optional<VtoModalSpec> kept =
      model_ ? model_->overlays()->suspendedModal() : std::nullopt;
  return kept && kept->content() && kept->content()->isAncestorOf(this);
}

// Checked first, so that an answer arriving late does not rename another modal that has opened
// since.
void GoogleWorkspaceFlow::retitle(const QString &description) {
  if (onScreen()) {
    model_->overlays()->retitle(googleFlowTitle, description);
  }
}

// Sets the button that Return presses in the modal, or none with nullptr. It does nothing before
// the view is in the modal, which is why showEvent calls showState again.
void GoogleWorkspaceFlow::claimDefault(QAbstractButton *button) {
  if (!onScreen()) {
    return;
  }
  const auto &modal = model_->overlays()->modal();
  if (modal->widgets && modal->widgets->defaultButton != button) {
    modal->widgets->defaultButton = button;
  }
}

// Closes the modal only if it is the one showing this view, never one that has taken its place.
void GoogleWorkspaceFlow::dismiss() {
  if (onScreen()) {
    model_->overlays()->dismiss();
  }
}

void GoogleWorkspaceFlow::showStatusRows() {
  statusRows_->setVisible(status_.has_value());
  if (!status_) {
    return;
  }
  clientId_->setText(status_->clientId.value_or(QStringLiteral("-")));
  scope_->setText(status_->scope);
  // The field always points to the GoogleAdminUrlLine made in setupWaiting, which is a QLabel, so
  // the cast holds.
  static_cast<QLabel *>(adminUrl_)->setText(status_->adminUrl);
}

// Brings all widgets in line with the fields and can be called as often as wanted. Code that
// changes a field shown here has to call it afterwards, or the view keeps the old look.
void GoogleWorkspaceFlow::showState() {
  const State now = state();
  errorPanel_->setVisible(now == State::error);
  notSetUpPanel_->setVisible(now == State::notSetUp);
  adminPanel_->setVisible(now == State::admin);
  pickPanel_->setVisible(now == State::pick);
  resultsPanel_->setVisible(now == State::results);
  // The two remaining states have a message of their own, so the problem is kept back there.
  banner_->setVisible(problem_.has_value() &&
                      (now == State::admin || now == State::pick || now == State::results));

  switch (now) {
  case State::error:
    // The error view is made once and later given the new error, so its retry is connected a
    // single time.
    if (errorState_ == nullptr) {
      errorState_ =
          new VtoErrorState(QStringLiteral("Couldn\u2019t check Google Workspace"), *statusError_);
      errorPanel_->layout()->addWidget(errorState_);
      QObject::connect(errorState_, &VtoErrorState::retry, this, [this] { loadStatus(); });
    } else {
      errorState_->setError(*statusError_);
    }
    // No main button in this state, so Return must not press the one of an earlier state.
    claimDefault(nullptr);
    break;
  case State::notSetUp:
    notSetUpBanner_->setText(status_->problem.value_or(QStringLiteral(
        "Google Workspace is not set up on this platform yet. Vantoro's admin adds the service "
        "account key on the Admin site; then this works for every workspace.")));
    claimDefault(nullptr);
    break;
  case State::admin:
    find_->setTitle(waiting_ ? QStringLiteral("Waiting\u2026") : QStringLiteral("Find inboxes"));
    find_->setLoading(looking_);
    // Find stays off during the wait, as the poll is already asking the same question.
    find_->setEnabled(adminLooksValid(admin_) && !waiting_);
    waitingBox_->setVisible(waiting_);
    // Every cycle adds pollSeconds, so the division gives the number of cycles: after three of
    // them the line reads "Checked 3 times".
    checked_->setText(QStringLiteral("Checked ") + QString::number(waitedSeconds_ / pollSeconds) +
                      QStringLiteral(" times \u00b7 stops after 15 minutes"));
    showStatusRows();
    claimDefault(find_);
    break;
  case State::pick: {
    const qsizetype fresh = newOnes_.size();
    summary_->setText(QString::number(fresh) + QStringLiteral(" new on ") + directory_->domain +
                      QStringLiteral(" \u00b7 ") + QString::number(directory_->existing.size()) +
                      QStringLiteral(" already connected"));
    // With no new addresses both sizes are 0 and the title would be "Clear all"; the next line
    // disables the button in that case.
    pickAll_->setTitle(picked_.size() == fresh ? QStringLiteral("Clear all")
                                               : QStringLiteral("Select all"));
    pickAll_->setEnabled(fresh > 0);
    connectButton_->setTitle(
        QStringLiteral("Connect ") +
        Format::plural(picked_.size(), QStringLiteral("inbox"), QStringLiteral("inboxes")));
    connectButton_->setLoading(connecting_);
    connectButton_->setEnabled(!picked_.isEmpty());
    claimDefault(connectButton_);
    break;
  }
  case State::results: {
    // outcome_ is set whenever state() gives results, so it can be read directly. The retry button
    // shows only if at least one address failed, and Return always goes to Done.
    const qsizetype failed = failedResults(*outcome_).size();
    retry_->setVisible(failed > 0);
    retry_->setTitle(QStringLiteral("Retry ") +
                     Format::plural(failed, QStringLiteral("failed"), QStringLiteral("failed")));
    retry_->setLoading(connecting_);
    claimDefault(done_);
    break;
  }
  }
}

} // namespace vto
