/*
 * Stacks a label, the caller's control and one message line, and stores the helper and the error
 * separately. The setters for those two go through `refreshMessage`, which picks the one to show,
 * so clearing an error brings the helper back without the caller setting it again.
 */
#include "design/controls/VtoField.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"

#include <QVBoxLayout>

namespace vto {

namespace {
constexpr double fieldSpacing = Tokens::Space::s1_5;
} // namespace

VtoField::VtoField(const QString &label, std::optional<QString> helper,
                   std::optional<QString> error, QWidget *content, QWidget *parent)
    : QWidget(parent), helper_(std::move(helper)), error_(std::move(error)),
      label_(new TextBlock(label, vtoText(Tokens::Typography::label, Palette::textSecondary), false,
                           Qt::AlignLeft | Qt::AlignVCenter, this)),
      content_(content),
      message_(new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted),
                             true, Qt::AlignLeft, this)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(int(fieldSpacing));
  layout->addWidget(label_);
  // Null content leaves just the label and the message. Otherwise the layout makes this field the
  // parent of the control, which is then deleted with it.
  if (content_ != nullptr) {
    layout->addWidget(content_);
  }
  layout->addWidget(message_);
  // An empty label takes no line, so the control lines up with what stands beside it.
  label_->setVisible(!label.isEmpty());
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  refreshMessage();
}

void VtoField::setLabel(const QString &label) {
  label_->setText(label);
  label_->setVisible(!label.isEmpty());
}

void VtoField::setHelper(std::optional<QString> helper) {
  helper_ = std::move(helper);
  refreshMessage();
}

void VtoField::setError(std::optional<QString> error) {
  error_ = std::move(error);
  refreshMessage();
}

TextBlock *VtoField::messageLine() const {
  return message_->isHidden() ? nullptr : message_;
}

void VtoField::refreshMessage() {
  // The optional decides, not its text: an error holding an empty string still hides the helper.
  // With neither set, the old text stays in the line but the line is hidden.
  if (error_) {
    message_->setStyle(vtoText(Tokens::Typography::small, Palette::danger));
    message_->setText(*error_);
  } else if (helper_) {
    message_->setStyle(vtoText(Tokens::Typography::small, Palette::textMuted));
    message_->setText(*helper_);
  }
  message_->setVisible(error_.has_value() || helper_.has_value());
}

} // namespace vto
