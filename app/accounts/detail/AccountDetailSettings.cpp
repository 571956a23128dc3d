/*
 * Builds the settings tab as four cards and keeps it in step with the form held by the account
 * page. A change in a field goes to the page's edit, which updates the form and calls refresh here
 * to redraw the messages around the fields. In the other direction, fill copies the form into the
 * fields and then calls refresh. The form, the save problem and the checking flag all live on the
 * page, which is held by a plain pointer and so has to outlive its use here. The cards must exist
 * before fill or refresh runs, as both write to controls the card builders create.
 */
#include "accounts/detail/AccountDetailSettings.h"

#include "accounts/AccountsStore.h"
#include "accounts/detail/AccountDetail.h"
#include "accounts/detail/TagEditor.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/NumberBox.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextArea.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/mailboxes/AccountWords.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double settingsCardPadding = 20;
constexpr double settingsIconSize = 16;
constexpr double settingsIconStroke = 1.75;
constexpr qint64 settingsLimitMax = 2000;
// Counted in minutes, so this is 24 hours of 60.
constexpr qint64 settingsGapMax = 1440;

// The ramp-up card's icon.
class SettingsRampupIcon final : public QWidget {
public:
  explicit SettingsRampupIcon(QWidget *parent) : QWidget(parent) {
    // A fixed size keeps the row's layout from stretching the icon, which is painted over the
    // whole of rect().
    setFixedSize(int(settingsIconSize), int(settingsIconSize));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is resolved at each paint, so a repaint after a theme change picks up the new
    // one.
    ControlPaint::icon(painter, QRectF(rect()), QString(Icons::rampup),
                       resolved(Palette::textMuted, this), settingsIconStroke);
  }
};

// Qt gives a new layout the style's default margins. Clearing them leaves the spacing around the
// content to the card or to the caller.
QVBoxLayout *settingsColumn(QWidget *owner, int spacing) {
  auto *column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

} // namespace

AccountDetailSettings::AccountDetailSettings(AccountDetail *page, QWidget *parent)
    : QWidget(parent), page_(page) {
  auto *column = settingsColumn(this, int(Tokens::Space::s4));
  column->setContentsMargins(0, 0, 2, 0);
  problem_ = new VtoBanner(VtoBanner::Tone::danger, QString(), this);
  // Starts hidden, because fill returns before refresh when there is no form, and the empty banner
  // would then stay in view.
  problem_->hide();
  column->addWidget(problem_);
  column->addWidget(senderCard());
  column->addWidget(rampupCard());
  column->addWidget(sendingCard());
  column->addWidget(trackingCard());
  // Has to come last, since it writes to the fields made by the card builders above. With no form
  // yet it returns at once and the fields stay empty.
  fill();
}

// The widgets here are made without a parent; adding them to a layout installed on body makes them
// its children. The other card builders rely on the same rule.
QWidget *AccountDetailSettings::senderCard() {
  auto *body = new QWidget;
  auto *column = settingsColumn(body, int(Tokens::Space::s4));
  name_ = new VtoTextField(AccountDetail::sampleSenderName, QString(), std::nullopt, 36);
  column->addWidget(new VtoField(QStringLiteral("Sender name"),
                                 QStringLiteral("The name people see in their inbox."),
                                 std::nullopt, name_));
  signature_ = new VtoTextArea(AccountDetail::sampleSignOff, QString(), 96);
  column->addWidget(new VtoField(
      QStringLiteral("Signature"),
      QStringLiteral("Added under every email this account sends. Plain text; blank lines stay."),
      std::nullopt, signature_));
  // The accessible name goes on the inner editor, as that is the widget that takes keyboard focus.
  name_->editor()->setAccessibleName(QStringLiteral("Sender name"));
  signature_->editor()->setAccessibleName(QStringLiteral("Signature"));
  // edit runs the change before it returns, so capturing text by reference holds. The name is
  // stored as typed and trimmed only in patch; trimming here would make the form differ from the
  // field while a space is being typed.
  connect(name_, &VtoTextField::textChanged, this, [this](const QString &text) {
    page_->edit([&](auto &form) { form.displayName = text; });
  });
  connect(signature_, &VtoTextArea::textChanged, this,
          [this](const QString &text) { page_->edit([&](auto &form) { form.signature = text; }); });
  return new VtoCard(QStringLiteral("Sender"), std::nullopt, false, settingsCardPadding, body);
}

// The one card that edits nothing in the form: it shows the mailbox's stage and leads to the
// ramp-up page.
QWidget *AccountDetailSettings::rampupCard() {
  auto *body = new QWidget;
  auto *row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s3));
  row->addWidget(new SettingsRampupIcon(body), 0, Qt::AlignVCenter);
  auto *texts = new QWidget(body);
  auto *column = settingsColumn(texts, 2);
  VtoTextStyle title = vtoText(Tokens::Typography::small, Palette::textPrimary);
  title.type.weight = QFont::Medium;
  column->addWidget(new TextBlock(QStringLiteral("Warm-up and ramp-up"), title, false,
                                  Qt::AlignLeft | Qt::AlignVCenter, texts));
  // Left empty here; refresh writes the hint, and writes it again as the stored mailbox changes.
  stage_ = new TextBlock(QString(), vtoText(Tokens::Typography::caption, Palette::textMuted), true,
                         Qt::AlignLeft | Qt::AlignTop, texts);
  column->addWidget(stage_);
  row->addWidget(texts, 1);
  rampup_ = new VtoButton(QStringLiteral("Manage in Rampup"), QString(Icons::arrowUpRight),
                          ButtonVariant::ghost, ButtonSize::sm);
  row->addWidget(rampup_, 0, Qt::AlignVCenter);
  // With the page as receiver, Qt drops the connection when the page is destroyed.
  connect(rampup_, &VtoButton::clicked, page_, &AccountDetail::openRampup);
  return new VtoCard(std::nullopt, std::nullopt, false, settingsCardPadding, body);
}

QWidget *AccountDetailSettings::sendingCard() {
  auto *body = new QWidget;
  auto *row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s4));
  limit_ = new NumberBox(QString(), std::nullopt, QStringLiteral("per day"), settingsLimitMax);
  gap_ = new NumberBox(QString(), std::nullopt, QStringLiteral("minutes"), settingsGapMax);
  // Equal stretch gives the two fields the same share of the width, and top alignment keeps their
  // tops level when one hint wraps to more lines than the other.
  row->addWidget(new VtoField(QStringLiteral("Daily limit"),
                              QStringLiteral("The most campaign emails it sends in a day. Rampup "
                                             "lowers it while the account is new."),
                              std::nullopt, limit_),
                 1, Qt::AlignTop);
  row->addWidget(new VtoField(QStringLiteral("Minimum wait"),
                              QStringLiteral("The shortest gap between two emails from this "
                                             "account."),
                              std::nullopt, gap_),
                 1, Qt::AlignTop);
  limit_->field()->editor()->setAccessibleName(QStringLiteral("Daily limit"));
  gap_->field()->editor()->setAccessibleName(QStringLiteral("Minimum wait"));
  // The form keeps the limit as text, so an emptied box can be told from a typed number. If "50"
  // is cleared, patch reads no value, finds that it differs from 50, and sends 0.
  connect(limit_, &NumberBox::textChanged, this,
          [this](const QString &text) { page_->edit([&](auto &form) { form.sendLimit = text; }); });
  // Follows the same rule as the limit: a gap that was set and is then emptied goes out as 0.
  connect(gap_, &NumberBox::textChanged, this,
          [this](const QString &text) { page_->edit([&](auto &form) { form.gap = text; }); });
  return new VtoCard(QStringLiteral("Campaign sending"), std::nullopt, false, settingsCardPadding,
                     body);
}

QWidget *AccountDetailSettings::trackingCard() {
  auto *body = new QWidget;
  auto *column = settingsColumn(body, int(Tokens::Space::s4));
  // Input, badge and button share one row widget, so the field wraps them as a single control with
  // one hint and one error.
  auto *row = new QWidget;
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(int(Tokens::Space::s2));
  tracking_ = new VtoTextField(AccountDetail::exampleTrackingHost, QString(), std::nullopt, 36,
                               false, true, row);
  line->addWidget(tracking_, 1);
  // The text and tone here are placeholders; refresh sets both whenever it shows the badge.
  badge_ = new VtoBadge(QString(), BadgeTone::success, false, false, row);
  line->addWidget(badge_);
  checkDNS_ = new VtoButton(QStringLiteral("Check DNS"), QString(Icons::refresh),
                            ButtonVariant::ghost, ButtonSize::sm, false, false, row);
  line->addWidget(checkDNS_);
  // Kept in a member because refresh puts the domain's error on the field, not on the input inside
  // it.
  trackingField_ = new VtoField(
      QStringLiteral("Custom tracking domain"),
      QStringLiteral(
          "Links and opens are tracked through this host instead of ours. Point it at ") +
          AccountDetail::trackingHost() + QStringLiteral(" with a CNAME."),
      std::nullopt, row);
  column->addWidget(trackingField_);
  tags_ = new TagEditor;
  column->addWidget(new VtoField(QStringLiteral("Tags"),
                                 QStringLiteral("Up to 20. Filter the accounts list by tag; "
                                                "campaigns can pick accounts by tag."),
                                 std::nullopt, tags_));
  tracking_->editor()->setAccessibleName(QStringLiteral("Custom tracking domain"));
  connect(tracking_, &VtoTextField::textChanged, this, [this](const QString &text) {
    page_->edit([&](auto &form) { form.trackingDomain = text; });
  });
  // The check works on the mailbox and not on the typed text, which is why refresh shows this
  // button only while the two agree.
  connect(checkDNS_, &VtoButton::clicked, page_, &AccountDetail::checkDNS);
  // The form takes the tags as they come. patch later trims and lowercases them, drops empty ones
  // and keeps the first 20.
  connect(tags_, &TagEditor::tagsChanged, this,
          [this](const QStringList &tags) { page_->edit([&](auto &form) { form.tags = tags; }); });
  return new VtoCard(QStringLiteral("Tracking and tags"), std::nullopt, false, settingsCardPadding,
                     body);
}

void AccountDetailSettings::fill() {
  if (!page_->form()) {
    return;
  }
  const AccountDetail::SettingsForm &form = *page_->form();
  // Text that already matches is not set again, so a refill does not disturb the cursor or
  // selection in a field whose value stays the same.
  if (name_->text() != form.displayName) {
    name_->setText(form.displayName);
  }
  if (signature_->text() != form.signature) {
    signature_->setText(form.signature);
  }
  limit_->setText(form.sendLimit);
  gap_->setText(form.gap);
  if (tracking_->text() != form.trackingDomain) {
    tracking_->setText(form.trackingDomain);
  }
  tags_->setTags(form.tags);
  // The error, badge and button depend on the domain just filled in, so they are worked out again.
  refresh();
}

// Runs after each edit of the form. It must not set the input fields, since their change signals
// call edit and edit calls this again.
void AccountDetailSettings::refresh() {
  const std::optional<QString> &problem = page_->problem();
  problem_->setVisible(problem.has_value());
  // The text is read only when there is a problem; a hidden banner simply keeps its last text.
  if (problem) {
    problem_->setText(QStringLiteral("Couldn\u2019t save. ") + *problem);
  }
  // Without a form this is an empty string, which trackingProblem accepts, so the field shows no
  // error.
  const QString typed = page_->form() ? page_->form()->trackingDomain : QString();
  trackingField_->setError(AccountDetail::trackingProblem(typed));
  const std::optional<Mailbox> mailbox =
      page_->store() ? page_->store()->mailbox(page_->mailboxId()) : std::nullopt;
  // Compares the typed host with the stored one after the same trimming and lowercasing that patch
  // applies. "Go.Example.com " matches a stored "go.example.com", while a half-typed "go.example"
  // does not, and the badge and button hide.
  const bool saved = mailbox && mailbox->trackingDomain &&
                     AccountDetail::trimmed(typed).toLower() == *mailbox->trackingDomain;
  badge_->setVisible(saved);
  checkDNS_->setVisible(saved);
  if (saved) {
    // Only the presence of the time counts, not how long ago it was. mailbox can be read here
    // because saved is true only when it has a value.
    const bool verified = mailbox->trackingDomainVerifiedAt.has_value();
    badge_->setText(verified ? QStringLiteral("CNAME verified") : QStringLiteral("Not verified"));
    badge_->setTone(verified ? BadgeTone::success : BadgeTone::warning);
  }
  checkDNS_->setLoading(page_->isChecking());
  // With no mailbox in the store the hint is cleared, so that no stale stage stays on the card.
  stage_->setText(mailbox ? AccountWords::stage(*mailbox).hint : QString());
}

} // namespace vto
