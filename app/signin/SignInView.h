#pragma once

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QRectF;

namespace vto {

class AppModel;
class AuthBackdrop;
class AuthBanner;
class AuthButton;
class AuthField;
class AuthLink;
class Clock;
class CodeField;
class GoogleButton;
class SignInAddress;
class SignInCard;
class SignInCodeFooter;
class SignInEntrance;
class SignInHeading;
class SignInModel;
class TextBlock;

// What a signed-out user meets: over the animated dark backdrop, one centred column of the
// wordmark, a glass card with the current step of the sign-in (e-mail, password, e-mailed
// code), and a line about the terms. It always draws in the dark scheme.
//
// The screen renders the app's sign-in model and starts its operations from its fields,
// buttons and links; it keeps only its entrance and the keyboard focus. The column fades in,
// rises and sharpens when the screen first comes on screen; 0.4 s later the e-mail field takes
// the focus, and 0.25 s after each change of step the new step's field does. Those focus moves
// end with the screen. Return with no field focused is the step's primary button.
class SignInView final : public QWidget {
  Q_OBJECT

public:
  // The screen's focusable inputs; each step has the one of the same name.
  enum class Field { email, password, code };

  explicit SignInView(AppModel *model, QWidget *parent = nullptr);
  ~SignInView() override;

  // The field holding the keyboard focus, if any.
  std::optional<Field> focus() const;
  void setFocus(Field field);
  using QWidget::setFocus;

  // The entrance has started (the screen came on screen).
  bool isShown() const { return shown_; }
  // The entrance now: 0 hidden, 1 in place.
  double entrance() const;

  // The parts, for tests and the app.
  AuthBackdrop *backdrop() const { return backdrop_; }
  QWidget *column() const { return column_; }
  QWidget *card() const;
  AuthField *emailField() const { return emailField_; }
  AuthField *passwordField() const { return passwordField_; }
  CodeField *codeField() const { return codeField_; }
  AuthButton *continueButton() const { return continue_; }
  AuthButton *passwordButton() const { return passwordSignIn_; }
  AuthButton *codeButton() const { return codeSignIn_; }
  AuthLink *emailCodeLink() const { return emailCode_; }
  AuthLink *changeLink() const { return change_; }
  AuthLink *differentEmailLink() const { return differentEmail_; }
  AuthLink *resendLink() const { return resend_; }
  GoogleButton *googleButton() const { return google_; }
  AuthBanner *banner() const { return banner_; }
  // Under the notice when it offers to try again.
  AuthLink *retryLink() const { return retry_; }
  QWidget *divider() const { return divider_; }
  // The texts shown now: the heading, the notice (empty when hidden), the address in the
  // e-mail pill and in the code intro, and the resend countdown (empty when the link shows).
  QString heading() const;
  QString noticeText() const;
  QString pillAddress() const;
  QString codeAddress() const;
  QString countdownText() const;
  // The widgets the card shows now, top to bottom.
  QList<QWidget *> cardRows() const;

  // The logo lockup above the card, the lockup's frame in it, and its size against the
  // artwork's.
  QWidget *logo() const { return wordmark_; }
  static QRectF logoFrame();
  static double logoScale();
  // Draws the logo in place of the plain lockup: the shell lands the boot intro's mark on it.
  void setLogoPainter(std::function<void(QPainter &)> paint);

  // The step's primary button, which Return with no field focused presses.
  AuthButton *defaultButton() const;

protected:
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void setupColumn();
  void setupEmailStep();
  void setupPasswordStep();
  void setupCodeStep();
  void setupGoogle();
  void connectModel();
  void sync();
  void syncOnce();
  void placeColumn();
  void startEntrance();
  void moveFocusLater(Field field, int ms);
  QWidget *fieldWidget(Field field) const;

  QPointer<AppModel> app_;
  SignInModel *model_;
  Clock *clock_;
  AuthBackdrop *backdrop_ = nullptr;
  QWidget *host_ = nullptr;
  QWidget *column_ = nullptr;
  QWidget *wordmark_ = nullptr;
  TextBlock *terms_ = nullptr;
  SignInCard *card_ = nullptr;
  SignInHeading *heading_ = nullptr;

  TextBlock *notice_ = nullptr;
  AuthLink *retry_ = nullptr;
  AuthBanner *banner_ = nullptr;
  AuthField *emailField_ = nullptr;
  AuthButton *continue_ = nullptr;
  QWidget *pill_ = nullptr;
  SignInAddress *pillAddress_ = nullptr;
  AuthLink *change_ = nullptr;
  AuthField *passwordField_ = nullptr;
  AuthButton *passwordSignIn_ = nullptr;
  AuthLink *emailCode_ = nullptr;
  QWidget *codeIntro_ = nullptr;
  SignInAddress *codeAddress_ = nullptr;
  CodeField *codeField_ = nullptr;
  AuthButton *codeSignIn_ = nullptr;
  SignInCodeFooter *footer_ = nullptr;
  AuthLink *differentEmail_ = nullptr;
  AuthLink *resend_ = nullptr;
  QWidget *divider_ = nullptr;
  GoogleButton *google_ = nullptr;

  bool shown_ = false;
  bool synced_ = false;
  bool syncing_ = false;
  bool resync_ = false;
  int shownStep_ = 0;
  std::optional<QString> shownError_;
  SignInEntrance *entrance_ = nullptr;
  // Focus moves still to come; they end with the screen.
  std::vector<TaskHandle> focusMoves_;
};

} // namespace vto
