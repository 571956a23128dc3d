/*
 * Asks for one whole number in a modal and hands it to a callback. The static opener builds the
 * content through the overlay host, and the controls then lead to two exits: Cancel just closes,
 * while confirming parses, closes and calls back, in that order. A text that fails to parse stops
 * at an error on the field box, which the next edit clears. The callback stays a member until a
 * submit takes it out, so a finished modal holds none to run again.
 */
#include "accounts/bulk/BulkNumberModal.h"

#include "core/AppModel.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double bulkNumberWidth = 420;
constexpr int bulkNumberSpacing = 16;
constexpr int bulkNumberButtonGap = 8;

} // namespace

BulkNumberModal::BulkNumberModal(const QString &text, const QString &label, qint64 value,
                                 qint64 max, const QString &confirm,
                                 std::function<void(qint64)> done, AppModel *model, QWidget *parent)
    : QWidget(parent), max_(max), done_(std::move(done)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(bulkNumberSpacing);
  column->addWidget(new TextBlock(text, vtoText(Tokens::Typography::small, Palette::textMuted),
                                  true, Qt::AlignLeft | Qt::AlignTop));

  field_ = new VtoTextField(QString(), QString::number(value), std::nullopt, 36, true, false);
  field_->editor()->setAccessibleName(label);
  box_ = new VtoField(label, std::nullopt, std::nullopt, field_);
  column->addWidget(box_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(bulkNumberButtonGap);
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  confirm_ = new VtoButton(confirm, std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  column->addLayout(buttons);

  connect(field_, &VtoTextField::textChanged, this, [this] { setError(std::nullopt); });
  connect(field_, &VtoTextField::submitted, this, &BulkNumberModal::submit);
  connect(confirm_, &VtoButton::clicked, this, &BulkNumberModal::submit);
  connect(cancel_, &VtoButton::clicked, this, [this] { close(); });
}

// Without a model this returns null and `done` is never called.
BulkNumberModal *BulkNumberModal::open(const QString &title, const QString &text,
                                       const QString &label, qint64 value, qint64 max,
                                       const QString &confirm, std::function<void(qint64)> done,
                                       AppModel *model) {
  if (model == nullptr) {
    return nullptr;
  }
  BulkNumberModal *content = nullptr;
  // The builder captures these locals by reference and moves `done` out, so it has to run before
  // present returns, and no more than once.
  model->overlays()->present(title, std::nullopt, bulkNumberWidth, [&] {
    content = new BulkNumberModal(text, label, value, max, confirm, std::move(done), model);
    return content;
  });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->confirmButton();
  }
  return content;
}

std::optional<qint64> BulkNumberModal::parse(const QString &text, qint64 max) {
  // Only spaces and tabs go from the ends: a line break stays and makes the text no number.
  const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
  // A view is narrowed here rather than the text copied: " 25" followed by a tab becomes "25", and
  // a blank text becomes an empty view.
  QStringView number(text);
  while (!number.isEmpty() && blank(number.front())) {
    number = number.mid(1);
  }
  while (!number.isEmpty() && blank(number.back())) {
    number.chop(1);
  }
  const std::optional<qint64> read = Format::wholeNumber(number);
  // Both ends are included: with a max of 500, 0 and 500 pass, while 501 and -1 give none.
  if (!read || *read < 0 || *read > max) {
    return std::nullopt;
  }
  return read;
}

void BulkNumberModal::submit() {
  const std::optional<qint64> number = parse(field_->text(), max_);
  if (!number) {
    setError(QStringLiteral("Enter a number from 0 to ") + Format::num(max_));
    return;
  }
  // Only once, and only after this modal has closed (which may delete it): a second press
  // finds it gone.
  auto done = std::exchange(done_, nullptr);
  // The close fails when the model is gone or this content is not the one shown. The callback then
  // goes back, so a later submit can still deliver it.
  if (!close()) {
    done_ = std::move(done);
    return;
  }
  // Only locals are touched from here on, since the members may have gone with the modal.
  if (done) {
    done(*number);
  }
}

void BulkNumberModal::setError(std::optional<QString> error) {
  // The copy comes before the move below, which empties the parameter; error() reports this copy.
  error_ = error;
  box_->setError(std::move(error));
}

bool BulkNumberModal::close() {
  // Only this modal: another one may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
    return true;
  }
  return false;
}

} // namespace vto
