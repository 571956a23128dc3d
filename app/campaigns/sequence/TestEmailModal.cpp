/*
 * Sends one variant of a campaign step as a test e-mail to a typed address and reports how it
 * went. The state is the picked inbox, the sending flag, the last error and the last result;
 * setMailboxId and send change it and call render, which brings the select, the banner, the
 * warnings and the buttons in line with it. The request runs as a task whose handle the modal
 * keeps, and close cancels that task before it dismisses the overlay.
 */
#include "campaigns/sequence/TestEmailModal.h"

#include "campaigns/CampaignSequence.h"
#include "campaigns/CampaignStore.h"
#include "core/AppModel.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "models/campaigns/StepIn.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/VtoMenuItem.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int testModalGap = 20;
constexpr int testFooterGap = 8;

// Spaces and tabs go from both ends; anything else stays for the checks that follow.
QString testEmailTrimmed(const QString &text) {
  // The kept part is the half-open range from..to. For " a@b" followed by a tab, size 5, from
  // stops at 1 and to at 4, so mid(1, 3) gives "a@b". For a text of blanks only, from runs up to
  // to, the second loop does not start and the result is empty.
  qsizetype from = 0;
  qsizetype to = text.size();
  const auto blank = [](QChar ch) { return ch == u' ' || ch == u'\t'; };
  while (from < to && blank(text[from])) {
    ++from;
  }
  while (to > from && blank(text[to - 1])) {
    --to;
  }
  return text.mid(from, to - from);
}

// An address that could reach the message's headers as more than one address: a line break or
// any other control character.
bool testEmailHasControl(const QString &text) {
  for (const QChar ch : text) {
    // The line and paragraph separators, U+2028 and U+2029, have Unicode categories of their own
    // and are not control characters, so they are named beside the category test.
    if (ch.category() == QChar::Other_Control || ch == QChar::LineSeparator ||
        ch == QChar::ParagraphSeparator) {
      return true;
    }
  }
  return false;
}

} // namespace

QString TestEmailModal::description(int step, const QString &label,
                                    const std::optional<CampaignLead> &lead) {
  const QString rendering = lead ? QStringLiteral("rendered for ") + lead->email
                                 : QStringLiteral("rendered for a sample lead");
  // The step fills %1 first; label and rendering then go in together, so a percent sign with a
  // digit in the label is not taken for a place marker. Step 2, label "B" and no lead read "Step
  // 2, variant B, rendered for a sample lead. Test emails copy nobody."
  return QStringLiteral("Step %1, variant %2, %3. Test emails copy nobody.")
      .arg(step)
      .arg(label, rendering);
}

TestEmailModal::TestEmailModal(std::shared_ptr<CampaignStore> store, AppModel *model,
                               Campaign campaign, int step, DraftVariant variant,
                               std::optional<CampaignLead> lead, QWidget *parent)
    : QWidget(parent), store_(std::move(store)), model_(model), campaign_(std::move(campaign)),
      step_(step), variant_(std::move(variant)), lead_(std::move(lead)) {
  setObjectName(QStringLiteral("test-email"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(testModalGap);

  to_ =
      new VtoTextField(QStringLiteral("you@company.com"), QString(), std::nullopt, 36, true, true);
  column->addWidget(new VtoField(QStringLiteral("To"), std::nullopt, std::nullopt, to_));
  connect(to_, &VtoTextField::submitted, this, &TestEmailModal::send);

  // Without senders there is nothing to pick: the select is disabled, the field explains why, and
  // chosenSender gives no inbox.
  const bool noSenders = campaign_.senderList().isEmpty();
  from_ = new VtoSelect(QStringLiteral("From"), QString(), QVariant(), true);
  from_->setEnabled(!noSenders);
  fromBox_ = new VtoField(
      QStringLiteral("From"),
      noSenders ? std::optional<QString>(QStringLiteral(
                      "Pick sender inboxes in Settings first; the test goes from the first ready "
                      "one."))
                : std::nullopt,
      std::nullopt, from_);
  column->addWidget(fromBox_);

  banner_ = new VtoBanner(VtoBanner::Tone::info, QString(), this);
  column->addWidget(banner_);
  warnings_ = new QWidget(this);
  warningLines_ = new QVBoxLayout(warnings_);
  warningLines_->setContentsMargins(0, 0, 0, 0);
  warningLines_->setSpacing(2);
  column->addWidget(warnings_);

  column->addStretch(1);
  auto *footer = new QHBoxLayout;
  footer->setSpacing(testFooterGap);
  footer->addStretch();
  close_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                         ButtonSize::md);
  sendButton_ = new VtoButton(QStringLiteral("Send test"), QString(Icons::campaigns),
                              ButtonVariant::primary, ButtonSize::md);
  connect(close_, &VtoButton::clicked, this, &TestEmailModal::close);
  connect(sendButton_, &VtoButton::clicked, this, &TestEmailModal::send);
  footer->addWidget(close_);
  footer->addWidget(sendButton_);
  column->addLayout(footer);
  // Must come last, since render uses the select, the banner, the warning lines and both buttons
  // without checking them for null.
  render();
}

TestEmailModal::~TestEmailModal() = default;

void TestEmailModal::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The focus is set on showing, so that the user can type the address at once.
  to_->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> TestEmailModal::chosenSender() const {
  // An inbox the user picked wins; before that, the first sender of the campaign stands as the
  // choice. The result is empty only when nothing was picked and the campaign has no senders.
  if (mailboxId_) {
    return mailboxId_;
  }
  const QList<CampaignSender> senders = campaign_.senderList();
  if (senders.isEmpty()) {
    return std::nullopt;
  }
  return senders.first().mailboxId;
}

void TestEmailModal::setMailboxId(const QString &id) {
  mailboxId_ = id;
  // The items carry their own mark for the chosen inbox, so they are built again for the mark to
  // move.
  render();
}

// The wait belongs to the modal: when it closes the handle goes with it and no status request
// follows.
void TestEmailModal::send() {
  const QString to = testEmailTrimmed(to_->text());
  // Only two things are asked of the address: an @ and no control character. A line break pasted
  // at the end survives the trimming above and is refused here.
  if (!to.contains(u'@') || testEmailHasControl(to)) {
    error_ = QStringLiteral("Enter the address to send the test to.");
    render();
    return;
  }
  // Submitting from the address field also leads here, not just the button, so this flag is what
  // stops a second request while one is under way.
  if (sending_) {
    return;
  }
  sending_ = true;
  error_.reset();
  // The body is filled before the task starts and copied into it, so picking another inbox during
  // the wait does not change what is being sent.
  TestEmailBody body;
  body.to = to;
  body.mailboxId = chosenSender();
  body.leadId = lead_ ? std::optional<QString>(lead_->id) : std::nullopt;
  body.stepPosition = step_;
  body.variantId = variant_.id;
  body.subject = variant_.subject;
  body.body = variant_.body;
  // Draws the waiting state: the old error is gone and the button shows that it is loading.
  render();
  sendTask_ = TaskHandle::start([this, body](CancelToken cancel) -> QCoro::Task<> {
    // The modal may be destroyed during the wait. After it, no member may be touched until this
    // pointer and the cancel token have been checked.
    QPointer<TestEmailModal> self(this);
    auto sending = store_->sequence()->sendTest(body, cancel);
    const auto answer = co_await sending;
    if (!self || cancel.isCancelled()) {
      co_return;
    }
    sending_ = false;
    if (answer) {
      // A cancelled request is no failure to tell the user about, so it leaves both result and
      // error as they are; any other error becomes the banner's text.
      result_ = *answer;
    } else if (const APIError error = APIError::wrap(answer.error()); !error.isCancelled()) {
      error_ = error.userMessage();
    }
    render();
  });
}

void TestEmailModal::render() {
  const QList<CampaignSender> senders = campaign_.senderList();
  const std::optional<QString> chosen = chosenSender();
  // Stays as the text of the select when no sender matches the choice, which includes a campaign
  // without senders.
  QString value = QStringLiteral("First ready inbox");
  QList<VtoMenuItem> items;
  // The actions of the items hold this pointer instead of the bare one, so an action that runs
  // after the modal has gone does nothing.
  QPointer<TestEmailModal> self(this);
  for (const CampaignSender &sender : senders) {
    const bool on = chosen && sender.mailboxId == *chosen;
    if (on) {
      value = sender.address;
    }
    // An inbox that is not ready keeps its place in the list and is noted as "not ready".
    items << VtoMenuItem(sender.mailboxId, sender.address, std::nullopt, false, on,
                         sender.ready ? std::nullopt
                                      : std::optional<QString>(QStringLiteral("not ready")),
                         false, false, std::nullopt, [self, id = sender.mailboxId] {
                           if (self) {
                             self->setMailboxId(id);
                           }
                         });
  }
  from_->setValue(value);
  from_->setItems(QVariant::fromValue(items));

  // Clears the warnings of the previous render, which would otherwise pile up. takeAt hands over
  // the layout item only, so the text widget in it has to be deleted separately, and before its
  // item, which is asked for it.
  while (QLayoutItem *item = warningLines_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  banner_->setVisible(result_.has_value() || error_.has_value());
  warnings_->setVisible(false);
  if (result_) {
    if (result_->state == QStringLiteral("sent")) {
      banner_->setTone(VtoBanner::Tone::info);
      // The answer may leave out either address. A missing recipient is taken from the field,
      // trimmed as in send; a missing sender reads as empty.
      banner_->setText(QStringLiteral("Sent from ") + result_->from.value_or(QString()) +
                       QStringLiteral(" to ") +
                       result_->to.value_or(testEmailTrimmed(to_->text())) +
                       QStringLiteral(". Check that inbox."));
    } else if (result_->state == QStringLiteral("failed")) {
      banner_->setTone(VtoBanner::Tone::danger);
      banner_->setText(QStringLiteral("Not sent. ") +
                       result_->error.value_or(QStringLiteral("The inbox refused it.")));
    } else {
      // Every state other than "sent" and "failed" ends here and is shown as still on its way.
      banner_->setTone(VtoBanner::Tone::warning);
      banner_->setText(QStringLiteral("Handed to the inbox; it should arrive in a moment."));
    }
    for (const QString &warning : result_->warnings.value_or(QList<QString>())) {
      warningLines_->addWidget(new TextBlock(
          warning, vtoText(Tokens::Typography::small, Palette::warningText), true, Qt::AlignLeft));
    }
    // Shown only with at least one line; hidden, it takes no room and no spacing in the column.
    warnings_->setVisible(warningLines_->count() > 0);
  } else if (error_) {
    banner_->setTone(VtoBanner::Tone::danger);
    banner_->setText(*error_);
  }
  // Once there is an answer, nothing is left to cancel, so the button's title changes while its
  // action stays the same.
  close_->setTitle(result_ ? QStringLiteral("Done") : QStringLiteral("Cancel"));
  sendButton_->setLoading(sending_);
}

void TestEmailModal::close() {
  // Comes first and without a condition, so the wait ends even when the model has gone or the
  // overlay shows something else.
  sendTask_.cancel();
  // Only this modal: another one may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
