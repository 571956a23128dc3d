#pragma once

#include <QWidget>

namespace vto {

class AccountDetail;
class NumberBox;
class TagEditor;
class TextBlock;
class VtoBadge;
class VtoBanner;
class VtoButton;
class VtoField;
class VtoTextArea;
class VtoTextField;

// The settings tab of an account page: the sender, the warm-up card, campaign sending, and
// the tracking domain and tags. Every field edits the page's form; `refresh` redraws what
// follows the form and the store (the failure banner, the domain's message, its badge and
// "Check DNS", the warm-up hint) without touching what is typed.
class AccountDetailSettings final : public QWidget {
  Q_OBJECT

public:
  explicit AccountDetailSettings(AccountDetail *page, QWidget *parent = nullptr);

  // Puts the page's form into the fields, as after a refill.
  void fill();
  void refresh();

  VtoBanner *problemBanner() const { return problem_; }
  VtoTextField *nameField() const { return name_; }
  VtoTextArea *signatureArea() const { return signature_; }
  NumberBox *limitBox() const { return limit_; }
  NumberBox *gapBox() const { return gap_; }
  VtoField *trackingField() const { return trackingField_; }
  VtoTextField *trackingInput() const { return tracking_; }
  VtoBadge *trackingBadge() const { return badge_; }
  VtoButton *checkDNSButton() const { return checkDNS_; }
  TagEditor *tagEditor() const { return tags_; }
  VtoButton *rampupButton() const { return rampup_; }
  TextBlock *stageHint() const { return stage_; }

private:
  QWidget *senderCard();
  QWidget *rampupCard();
  QWidget *sendingCard();
  QWidget *trackingCard();

  AccountDetail *page_;
  VtoBanner *problem_ = nullptr;
  VtoTextField *name_ = nullptr;
  VtoTextArea *signature_ = nullptr;
  NumberBox *limit_ = nullptr;
  NumberBox *gap_ = nullptr;
  VtoField *trackingField_ = nullptr;
  VtoTextField *tracking_ = nullptr;
  VtoBadge *badge_ = nullptr;
  VtoButton *checkDNS_ = nullptr;
  TagEditor *tags_ = nullptr;
  VtoButton *rampup_ = nullptr;
  TextBlock *stage_ = nullptr;
};

} // namespace vto
