/*
 * Asks for a tracking host in a modal and hands the cleaned-up result to a callback. The typed
 * text is first reduced to a bare lower-case host, then checked, and only then does the modal
 * close and the callback run. An empty result is a valid answer and is passed on as no value,
 * while a malformed host keeps the modal open with an error until the next edit. A host may hold
 * the {domain} placeholder, which is checked with a sample domain in its place but handed over
 * unreplaced.
 */
#include "accounts/bulk/BulkTrackingModal.h"

#include "core/AppModel.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double bulkTrackingWidth = 420;
constexpr int bulkTrackingSpacing = 16;
constexpr int bulkTrackingButtonGap = 8;

const QString bulkTrackingTemplate = QStringLiteral("{domain}");

} // namespace

const QString BulkTrackingModal::sampleAddress = QStringLiteral("ada@acme.com");
// More than help text: isHost puts this in place of the placeholder, so it must itself be a valid
// host or every template would be refused.
const QString BulkTrackingModal::sampleDomain = QStringLiteral("acme.com");

BulkTrackingModal::BulkTrackingModal(const QString &text, const QString &value,
                                     const QString &cname,
                                     std::function<void(std::optional<QString>)> done,
                                     AppModel *model, QWidget *parent)
    : QWidget(parent), done_(std::move(done)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(bulkTrackingSpacing);
  column->addWidget(new TextBlock(text, vtoText(Tokens::Typography::small, Palette::textMuted),
                                  true, Qt::AlignLeft | Qt::AlignTop));

  field_ = new VtoTextField(QStringLiteral("track.{domain}"), value, std::nullopt, 36, true, true);
  box_ = new VtoField(QStringLiteral("Tracking domain"), helper(cname), std::nullopt, field_);
  column->addWidget(box_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(bulkTrackingButtonGap);
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  confirm_ = new VtoButton(QStringLiteral("Set tracking domain"), std::nullopt,
                           ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  column->addLayout(buttons);

  connect(field_, &VtoTextField::textChanged, this, [this] { setError(std::nullopt); });
  connect(field_, &VtoTextField::submitted, this, &BulkTrackingModal::submit);
  connect(confirm_, &VtoButton::clicked, this, &BulkTrackingModal::submit);
  connect(cancel_, &VtoButton::clicked, this, [this] { close(); });
}

BulkTrackingModal *BulkTrackingModal::open(const QString &text, const QString &value,
                                           const QString &cname,
                                           std::function<void(std::optional<QString>)> done,
                                           AppModel *model) {
  if (model == nullptr) {
    return nullptr;
  }
  BulkTrackingModal *content = nullptr;
  model->overlays()->present(
      QStringLiteral("Set tracking domain"), std::nullopt, bulkTrackingWidth, [&] {
        content = new BulkTrackingModal(text, value, cname, std::move(done), model);
        return content;
      });
  // Set after present, since the entry that carries the default button is the one present has just
  // put up. The checks cover a host that shows nothing or has no widgets.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->confirmButton();
  }
  return content;
}

QString BulkTrackingModal::normalize(const QString &draft) {
  static const QRegularExpression scheme(QStringLiteral("^https?://"));
  // Everything from the first slash on, line breaks included.
  static const QRegularExpression path(QStringLiteral("/.*"),
                                       QRegularExpression::DotMatchesEverythingOption);
  QString host = draft.trimmed().toLower();
  host.remove(scheme);
  host.remove(path);
  return host;
}

bool BulkTrackingModal::isHost(const QString &host) {
  // Anchored as a whole: a line break inside must not pass as the end of the host.
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QStringLiteral("(?=.{1,253}\\z)([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?\\.)+[a-z]{2,63}")));
  QString test = host;
  // Works on a copy, so the caller's host keeps its placeholder. "track.{domain}" is tested as
  // "track.acme.com" and passes; any other brace stays in and fails the pattern.
  test.replace(bulkTrackingTemplate, sampleDomain);
  return pattern.match(test).hasMatch();
}

QString BulkTrackingModal::helper(const QString &cname) {
  return QStringLiteral("{domain} is each account\u2019s own email domain, so track.{domain} "
                        "gives ") +
         sampleAddress + QLatin1Char(' ') + QStringLiteral("track.") + sampleDomain +
         QStringLiteral(". Each host needs a CNAME record to ") + cname + QLatin1Char('.');
}

void BulkTrackingModal::submit() {
  const QString host = normalize(field_->text());
  std::optional<QString> sent;
  if (!host.isEmpty()) {
    if (!isHost(host)) {
      // Returning here leaves done_ untouched, so the corrected text can be submitted again.
      setError(QStringLiteral("Enter a host name like track.") + sampleDomain +
               QStringLiteral(", or track.{domain}"));
      return;
    }
    sent = host;
  }
  // Only once, and only after this modal has closed (which may delete it).
  auto done = std::exchange(done_, nullptr);
  if (!close()) {
    // Nothing was closed, so the callback is restored for another try.
    done_ = std::move(done);
    return;
  }
  // `done` and `sent` are locals, so this works even when the modal has been deleted by its close.
  if (done) {
    done(sent);
  }
}

void BulkTrackingModal::setError(std::optional<QString> error) {
  // Kept for error() before the original is moved into the field box.
  error_ = error;
  box_->setError(std::move(error));
}

bool BulkTrackingModal::close() {
  // Only this modal: another one may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
    return true;
  }
  return false;
}

} // namespace vto
