#pragma once

#include "design/foundation/VtoType.h"
#include "overlays/widgets/Tween.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace vto {

class AuthLink;
class TextBlock;

// The sign-in card's rows that are texts and groups rather than controls. All draw in white on
// the dark glass, and all texts are plain.

// The heading of the card; a new text cross-fades with the old one.
class SignInHeading final : public QWidget {
public:
  explicit SignInHeading(QWidget *parent);

  QString text() const { return text_; }
  QSize sizeHint() const override { return QSize(width(), minimumHeight()); }
  void setText(const QString &text, bool animate);

  static QFont font();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
  QString previous_;
  Tween fade_;
};

// An address on one line, shortened in the middle when it does not fit.
class SignInAddress final : public QWidget {
public:
  SignInAddress(const QFont &font, Qt::Alignment alignment, QWidget *parent);

  QString text() const { return text_; }
  void setText(const QString &text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return QSize(0, height()); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QFont font_;
  Qt::Alignment alignment_;
  QString text_;
};

// The e-mail pill of the password step: the address and "Change" in an outlined capsule.
class SignInEmailPill final : public QWidget {
public:
  SignInEmailPill(QWidget *address, QWidget *change, QWidget *parent);

protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  QWidget *address_;
  QWidget *change_;
};

// The code intro: "We emailed a 6-digit code to" over the address, centred.
class SignInCodeIntro final : public QWidget {
public:
  SignInCodeIntro(QWidget *address, QWidget *parent);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  TextBlock *lead_;
  QWidget *address_;
};

// The code footer: "Use a different email" at the leading end; "Resend code", or the wait
// before it may be asked for, at the trailing end.
class SignInCodeFooter final : public QWidget {
public:
  SignInCodeFooter(AuthLink *different, AuthLink *resend, QWidget *parent);

  // Empty while the link shows.
  QString countdown() const { return countdown_; }
  void setResendIn(int seconds);

protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  static VtoTextStyle countdownStyle();

  AuthLink *different_;
  AuthLink *resend_;
  QString countdown_;
};

} // namespace vto
