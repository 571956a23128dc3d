// The flow's views, built once: the head, the error and not-set-up panels, the admin address
// form with its waiting box, the inbox picker and the results, each wired to the flow's actions.
#include "accounts/connect/GoogleWorkspaceFlow.h"

#include "accounts/AccountsStore.h"
#include "accounts/connect/AddAccountModal.h"
#include "accounts/connect/GoogleInboxLists.h"
#include "core/AppModel.h"

#include "api/Clock.h"
#include "design/controls/CardSurface.h"
#include "design/controls/LoadingRing.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/Overlays.h"
#include "overlays/widgets/CopyText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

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

// The row has no parent yet; adding it to a column's layout gives it one. It has no margins, so
// the gaps around it come from that column alone.
QHBoxLayout *googleButtonRow() {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(googleFlowButtonGap);
  return row;
}

// Passing the panel to the constructor installs the layout on it, and a widget takes just one, so
// call this once per panel. showState() later adds the error view through errorPanel_->layout(),
// which is set here.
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
    // The text comes from the status answer. Plain text keeps QLabel from guessing at rich text
    // and reading markup in it.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setWordWrap(false);
  }

protected:
  // Looks up the theme at paint time and sets the palette just when the scheme has changed.
  // Setting it can ask for another paint, so applied_ is stored first and the next paint finds
  // nothing left to do.
  void paintEvent(QPaintEvent *event) override {
    const ColorScheme scheme = schemeFor(this);
    if (applied_ != int(scheme)) {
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
  // The scheme last applied, with -1 for none yet, so the first paint sets the colours.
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
  // The label keeps its fixed width while the value takes the rest of the row. Both are aligned to
  // the top, so the label stays beside the first line of a value that is taller than one line.
  layout->addWidget(name, 0, Qt::AlignTop);
  layout->addWidget(value, 1, Qt::AlignTop);
  return row;
}

} // namespace

// Builds all the panels at once; showState() then just switches which of them is visible. The
// widget pointers have no initial value, apart from errorState_, so showState() and loadStatus()
// must not run before the last setup call.
GoogleWorkspaceFlow::GoogleWorkspaceFlow(AccountsStore *store, AppModel *model,
                                         std::function<void()> back, QWidget *parent)
    : QWidget(parent), store_(store), model_(model), back_(std::move(back)) {
  auto *column = googleColumn(this, googleFlowGap);
  head_ = new FlowHead(QStringLiteral("Google Workspace: every inbox on the domain"), [this] {
    // The poll is ended before the callback runs, so none is left asking if the callback replaces
    // this view. The callback may be empty.
    stopPolling();
    if (back_) {
      back_();
    }
  });
  column->addWidget(head_);

  // Stays empty until the first failed status load, when showState() puts the error view into its
  // layout.
  errorPanel_ = new QWidget;
  googleColumn(errorPanel_, 0);
  column->addWidget(errorPanel_);

  notSetUpPanel_ = new QWidget;
  auto *notSetUp = googleColumn(notSetUpPanel_, googleWaitingGap);
  // Starts without text; showState() fills in the problem from the status answer, or a standard
  // text when there is none.
  notSetUpBanner_ = new VtoBanner(VtoBanner::Tone::warning, QString());
  notSetUp->addWidget(notSetUpBanner_);
  auto *closeRow = googleButtonRow();
  closeRow->addStretch();
  close_ = new VtoButton(QStringLiteral("Close"), std::nullopt, ButtonVariant::secondary,
                         ButtonSize::md);
  closeRow->addWidget(close_);
  notSetUp->addLayout(closeRow);
  column->addWidget(notSetUpPanel_);

  // Placed above the three panels below because the admin, pick and results states share it.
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

  QObject::connect(close_, &VtoButton::clicked, this, [this] { dismiss(); });
  if (store_) {
    // The session going ends the poll with it; nothing is left to ask.
    QObject::connect(store_, &QObject::destroyed, this, [this] { stopPolling(); });
    QObject::connect(store_, &AccountsStore::sessionChanged, this, [this] {
      // Just the loss of the session ends the poll. After a change to another session it goes on,
      // because poll() asks the store for its session in each cycle.
      if (!store_ || !store_->session()) {
        stopPolling();
      }
    });
  }
  if (model_) {
    // The modal closing ends the poll and the status load, even while this widget waits to
    // be deleted.
    QObject::connect(model_->overlays(), &Overlays::modalChanged, this, [this] {
      // All three tests are needed. The signal can come before this view has been inside the
      // modal, which must not count as closing, and a confirmation on top takes the modal off the
      // screen for a while although it will return.
      if (seenOnScreen_ && !onScreen() && !suspended()) {
        // Nothing sets this back, so a closed view stays closed. It is what makes the directory
        // and connect tasks, which the store runs and this view cannot cancel, leave the fields
        // alone.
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
  // Once true it stays true; the modalChanged handler needs to know that the view was on screen
  // before it can tell that it has left.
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
  // Creates waitingBox_, so it has to run before the box is added on the next line.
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

  // Redraws on each edit, so the Find button is enabled as soon as adminLooksValid() accepts the
  // text. During a poll the edited address is used for the next request.
  QObject::connect(adminField_, &VtoTextField::textChanged, this, [this](const QString &text) {
    admin_ = text;
    showState();
  });
  // Submitting the field takes the same path as the button, and findInboxes() drops the call if
  // the address is not valid or a search is already running.
  QObject::connect(adminField_, &VtoTextField::submitted, this, [this] { findInboxes(); });
  QObject::connect(find_, &VtoButton::clicked, this, [this] { findInboxes(); });
  QObject::connect(cancel_, &VtoButton::clicked, this, [this] {
    // Stopped here directly, because dismiss() does nothing while the view is not on screen and
    // the poll would then go on.
    stopPolling();
    dismiss();
  });
}

// Builds the card that showState() displays while waiting_ is true. The client ID, scopes and
// address start empty, and their rows stay hidden until showStatusRows() has a status to fill them
// from.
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
  statusRows_ = new QWidget;
  auto *rows = googleColumn(statusRows_, googleStatusGap);
  // The same choice as in poll(): the model's clock if there is a model, otherwise the system's.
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
  // Has no title here because showState() writes one with the number of picks, such as "Connect 3
  // inboxes".
  connectButton_ =
      new VtoButton(QString(), QString(Icons::check), ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(pickCancel_);
  buttons->addWidget(connectButton_);
  column->addLayout(buttons);

  QObject::connect(pickAll_, &VtoButton::clicked, this, [this] { togglePickAll(); });
  // A toggle in the list is a request: setPicked() decides, refuses connected addresses and then
  // tells the list to refresh.
  QObject::connect(inboxList_, &GoogleInboxList::toggled, this,
                   [this](const QString &address, bool on) { setPicked(address, on); });
  // Goes back to the address form inside the same modal, whereas Cancel closes the modal.
  QObject::connect(otherAdmin_, &VtoButton::clicked, this, [this] { backToAdmin(); });
  // Needs no stopPolling(), unlike Cancel on the address form, because showDirectory() has already
  // ended the poll before this panel can appear.
  QObject::connect(pickCancel_, &VtoButton::clicked, this, [this] { dismiss(); });
  QObject::connect(connectButton_, &VtoButton::clicked, this, [this] { connectPicked(); });
}

void GoogleWorkspaceFlow::setupResults(QWidget *panel) {
  auto *column = googleColumn(panel, googleFlowGap);
  resultList_ = new GoogleResultList;
  column->addWidget(resultList_);
  auto *buttons = googleButtonRow();
  // Its title and visibility depend on the outcome: showState() hides it when nothing failed, and
  // the stretch after it keeps Done at the far end of the row either way.
  retry_ =
      new VtoButton(QString(), QString(Icons::refresh), ButtonVariant::secondary, ButtonSize::md);
  buttons->addWidget(retry_);
  buttons->addStretch();
  done_ =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(done_);
  column->addLayout(buttons);
  QObject::connect(retry_, &VtoButton::clicked, this, [this] { retryFailed(); });
  // Can be pressed while a retry is still running. The request then goes on in the store, which
  // still toasts and reloads the accounts, and the closed view is not touched.
  QObject::connect(done_, &VtoButton::clicked, this, [this] { dismiss(); });
}

} // namespace vto
