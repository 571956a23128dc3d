/*
 * Builds the input fields for one mailbox sign-in and keeps `form_` in step with them. The form's
 * kind at construction decides which set is built; the pointers of the other set stay null, so a
 * later form has to be of the same kind. Values travel two ways: `showForm` writes `form_` into
 * the widgets, and the handlers connected while building write each edit back to `form_` and then
 * call `changed`. The IMAP sign-in row follows `sameLogin` and can fade when the user flips that
 * box.
 */
#include "accounts/connect/ConnectionFields.h"

#include "design/controls/NumericText.h"
#include "design/controls/PasswordField.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vto {

namespace {

constexpr int connectionFieldsGap = 16;
constexpr int connectionFieldsRowGap = 8;
constexpr int connectionFieldsPortWidth = 84;
const QString connectionFieldsIdPlaceholder =
    QStringLiteral("00000000-0000-0000-0000-000000000000");

VtoTextField *connectionFieldsText(const QString &placeholder, const QString &text) {
  return new VtoTextField(placeholder, text, std::nullopt, 36, false, false);
}

QHBoxLayout *connectionFieldsRow(QWidget *owner, int gap) {
  auto *row = new QHBoxLayout(owner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(gap);
  return row;
}

} // namespace

const QString ConnectionFields::exampleAddress = QStringLiteral("ada@yourcompany.com");
const QString ConnectionFields::exampleHost = QStringLiteral("mail.yourcompany.com");

ConnectionFields::ConnectionFields(ConnectionForm form, QWidget *parent)
    : QWidget(parent), form_(std::move(form)) {
  // The layout has to exist before either build method runs, since both fetch it back through
  // `layout()` and cast it to QVBoxLayout.
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(connectionFieldsGap);
  if (form_.kind == ConnectionForm::Kind::microsoftApp) {
    buildMicrosoft();
  } else {
    buildSmtp();
  }
  showForm();
}

void ConnectionFields::buildMicrosoft() {
  auto *column = static_cast<QVBoxLayout *>(layout());
  column->addWidget(new VtoBanner(
      VtoBanner::Tone::info,
      QStringLiteral("An app registration in Microsoft Entra with Mail.Send and Mail.ReadWrite "
                     "application permissions, granted by an admin.")));
  tenant_ = connectionFieldsText(connectionFieldsIdPlaceholder, form_.tenantId);
  column->addWidget(new VtoField(QStringLiteral("Tenant ID"), std::nullopt, std::nullopt, tenant_));
  client_ = connectionFieldsText(connectionFieldsIdPlaceholder, form_.clientId);
  column->addWidget(new VtoField(QStringLiteral("Client ID"), std::nullopt, std::nullopt, client_));
  secret_ = new PasswordField(form_.clientSecret);
  column->addWidget(new VtoField(
      QStringLiteral("Client secret"),
      QStringLiteral("The secret\u2019s value, not its ID. It is stored encrypted and never shown "
                     "again."),
      std::nullopt, secret_));
  tenant_->editor()->setAccessibleName(QStringLiteral("Tenant ID"));
  client_->editor()->setAccessibleName(QStringLiteral("Client ID"));
  secret_->editor()->setAccessibleName(QStringLiteral("Client secret"));
  // The form is updated before `changed` so that a listener reading `form()` gets the new text.
  // With `this` as context, Qt drops the connection when this object goes.
  connect(tenant_, &VtoTextField::textChanged, this, [this](const QString &text) {
    form_.tenantId = text;
    changed();
  });
  connect(client_, &VtoTextField::textChanged, this, [this](const QString &text) {
    form_.clientId = text;
    changed();
  });
  connect(secret_, &PasswordField::textChanged, this, [this](const QString &text) {
    form_.clientSecret = text;
    changed();
  });
}

void ConnectionFields::buildSmtp() {
  auto *column = static_cast<QVBoxLayout *>(layout());
  auto *login = new QWidget;
  auto *loginRow = connectionFieldsRow(login, connectionFieldsGap);
  username_ = connectionFieldsText(exampleAddress, form_.username);
  password_ = new PasswordField(form_.password);
  loginRow->addWidget(new VtoField(QStringLiteral("Username"),
                                   QStringLiteral("Usually the email address."), std::nullopt,
                                   username_),
                      1, Qt::AlignTop);
  loginRow->addWidget(new VtoField(QStringLiteral("Password"),
                                   QStringLiteral("An app password when the provider has them."),
                                   std::nullopt, password_),
                      1, Qt::AlignTop);
  column->addWidget(login);

  // `serverGroup` assigns the host, port and box pointers, so it has to run before the accessible
  // names and the bindings below use them. The port in the label is only text: ticking the box
  // sets the flag and leaves the port field alone.
  column->addWidget(serverGroup(QStringLiteral("SMTP (sending)"), smtpHost_, smtpPort_, smtpSecure_,
                                QStringLiteral("SSL (port 465)")));
  column->addWidget(serverGroup(QStringLiteral("IMAP (reading replies)"), imapHost_, imapPort_,
                                imapSecure_, QStringLiteral("SSL (port 993)")));
  sameLogin_ = new VtoCheckbox(QStringLiteral("IMAP uses the same username and password"),
                               std::nullopt, form_.sameLogin);
  column->addWidget(sameLogin_);

  imapLogin_ = new QWidget;
  auto *imapRow = connectionFieldsRow(imapLogin_, connectionFieldsGap);
  imapUsername_ = connectionFieldsText(exampleAddress, form_.imapUsername);
  imapPassword_ = new PasswordField(form_.imapPassword);
  imapRow->addWidget(
      new VtoField(QStringLiteral("IMAP username"), std::nullopt, std::nullopt, imapUsername_), 1,
      Qt::AlignTop);
  imapRow->addWidget(
      new VtoField(QStringLiteral("IMAP password"), std::nullopt, std::nullopt, imapPassword_), 1,
      Qt::AlignTop);
  column->addWidget(imapLogin_);

  // The two host fields share one placeholder and the two ports another, so these names tell SMTP
  // from IMAP where the placeholders can't.
  username_->editor()->setAccessibleName(QStringLiteral("Username"));
  password_->editor()->setAccessibleName(QStringLiteral("Password"));
  smtpHost_->editor()->setAccessibleName(QStringLiteral("SMTP host"));
  smtpPort_->editor()->setAccessibleName(QStringLiteral("SMTP port"));
  imapHost_->editor()->setAccessibleName(QStringLiteral("IMAP host"));
  imapPort_->editor()->setAccessibleName(QStringLiteral("IMAP port"));
  imapUsername_->editor()->setAccessibleName(QStringLiteral("IMAP username"));
  imapPassword_->editor()->setAccessibleName(QStringLiteral("IMAP password"));
  // The member pointer says which text of `form_` a field feeds, so one lambda serves the host and
  // user name fields. Ports stay out of it because `portEdited` cleans their text first.
  const auto bind = [this](VtoTextField *field, QString ConnectionForm::*text) {
    connect(field, &VtoTextField::textChanged, this, [this, text](const QString &typed) {
      form_.*text = typed;
      changed();
    });
  };
  const auto bindSecret = [this](PasswordField *field, QString ConnectionForm::*text) {
    connect(field, &PasswordField::textChanged, this, [this, text](const QString &typed) {
      form_.*text = typed;
      changed();
    });
  };
  const auto bindBox = [this](VtoCheckbox *box, bool ConnectionForm::*flag) {
    // Qt's `clicked` reports a press by the user, not a `setChecked` from code.
    connect(box, &VtoCheckbox::clicked, this, [this, flag](bool on) {
      form_.*flag = on;
      // `showImapLogin` reads `form_.sameLogin`, so it runs after the flag is stored. The two SSL
      // boxes share this handler but have no row to show or hide.
      if (flag == &ConnectionForm::sameLogin) {
        showImapLogin(true);
      }
      changed();
    });
  };
  bind(username_, &ConnectionForm::username);
  bindSecret(password_, &ConnectionForm::password);
  bind(smtpHost_, &ConnectionForm::smtpHost);
  bind(imapHost_, &ConnectionForm::imapHost);
  bind(imapUsername_, &ConnectionForm::imapUsername);
  bindSecret(imapPassword_, &ConnectionForm::imapPassword);
  bindBox(smtpSecure_, &ConnectionForm::smtpSecure);
  bindBox(imapSecure_, &ConnectionForm::imapSecure);
  bindBox(sameLogin_, &ConnectionForm::sameLogin);
  connect(smtpPort_, &VtoTextField::textChanged, this, [this](const QString &typed) {
    portEdited(smtpPort_, &ConnectionForm::smtpPort, typed);
  });
  connect(imapPort_, &VtoTextField::textChanged, this, [this](const QString &typed) {
    portEdited(imapPort_, &ConnectionForm::imapPort, typed);
  });
}

// Host, port and box are references to the caller's member pointers and are assigned here. The
// fields start empty and the box unticked; the `showForm` call at the end of the constructor
// supplies the form's values.
QWidget *ConnectionFields::serverGroup(const QString &caption, VtoTextField *&host,
                                       VtoTextField *&port, VtoCheckbox *&secure,
                                       const QString &secureLabel) {
  auto *group = new QWidget;
  auto *column = new QVBoxLayout(group);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(connectionFieldsRowGap);
  VtoTextStyle title = vtoText(Tokens::Typography::small, Palette::textPrimary);
  title.type.weight = QFont::Medium;
  column->addWidget(new TextBlock(caption, title, false, Qt::AlignLeft | Qt::AlignVCenter));
  auto *line = new QWidget;
  auto *row = connectionFieldsRow(line, connectionFieldsRowGap);
  host = connectionFieldsText(exampleHost, QString());
  port = connectionFieldsText(QStringLiteral("Port"), QString());
  port->setFixedWidth(connectionFieldsPortWidth);
  secure = new VtoCheckbox(secureLabel, std::nullopt, false);
  row->addWidget(host, 1);
  row->addWidget(port);
  row->addWidget(secure);
  column->addWidget(line);
  return group;
}

void ConnectionFields::portEdited(VtoTextField *field, QString ConnectionForm::*port,
                                  const QString &typed) {
  // The cleaned text is passed to the editor and stored in the form. Typing "993123" stores
  // "99312", as five characters are kept.
  const QString cleaned = ConnectionForm::cleanPort(typed);
  showKeptNumbers(field->editor(), cleaned);
  form_.*port = cleaned;
  changed();
}

void ConnectionFields::changed() {
  emit formChanged();
}

void ConnectionFields::setForm(const ConnectionForm &form) {
  // An owner that answers `formChanged` by handing the same form back stops here, so the fields
  // aren't rewritten in the middle of typing.
  if (form_ == form) {
    return;
  }
  form_ = form;
  showForm();
}

// Writes every field of the built kind. The early return matters: in a Microsoft form the SMTP
// pointers below are null.
void ConnectionFields::showForm() {
  if (form_.kind == ConnectionForm::Kind::microsoftApp) {
    tenant_->setText(form_.tenantId);
    client_->setText(form_.clientId);
    secret_->setText(form_.clientSecret);
    return;
  }
  username_->setText(form_.username);
  password_->setText(form_.password);
  smtpHost_->setText(form_.smtpHost);
  smtpPort_->setText(form_.smtpPort);
  smtpSecure_->setOn(form_.smtpSecure);
  imapHost_->setText(form_.imapHost);
  imapPort_->setText(form_.imapPort);
  imapSecure_->setOn(form_.imapSecure);
  sameLogin_->setOn(form_.sameLogin);
  imapUsername_->setText(form_.imapUsername);
  imapPassword_->setText(form_.imapPassword);
  showImapLogin(false);
}

void ConnectionFields::showImapLogin(bool animate) {
  const bool show = !form_.sameLogin;
  // Nothing to do when the row is already in the wanted state: hidden with `show` false, or not
  // hidden with `show` true. `isHidden` is asked instead of `isVisible` because the latter is also
  // false while the parent window is not shown, as during construction.
  if (imapLogin_->isHidden() != show) {
    return;
  }
  const std::optional<Animation> motion =
      animate ? Motion::resolved(Motion::standard, reduceMotion()) : std::nullopt;
  if (!motion) {
    imapLogin_->setVisible(show);
    return;
  }
  // The row fades in, and out the same way.
  auto *effect = new QGraphicsOpacityEffect(imapLogin_);
  // Set before the row is made visible, so a fade in starts from nothing instead of flashing the
  // full row.
  effect->setOpacity(show ? 0 : 1);
  imapLogin_->setGraphicsEffect(effect);
  imapLogin_->setVisible(true);
  auto *fade = new QVariantAnimation(imapLogin_);
  fade->setStartValue(show ? 0.0 : 1.0);
  fade->setEndValue(show ? 1.0 : 0.0);
  fade->setDuration(motion->msecs());
  fade->setEasingCurve(motion->easing());
  QWidget *row = imapLogin_;
  // Tied to `effect`: a second fade replaces the effect, which deletes this one, and the
  // connection goes with it instead of writing to a dead object.
  connect(fade, &QVariantAnimation::valueChanged, effect,
          [effect](const QVariant &v) { effect->setOpacity(v.toDouble()); });
  // Reads the flag afresh rather than `show`. If the user clears the box in the middle of a fade
  // out, the check at the top returns early, as the row is not hidden yet, and this handler then
  // leaves the row visible. Removing the effect deletes it and lets the row paint directly again.
  connect(fade, &QVariantAnimation::finished, row, [this, row] {
    row->setGraphicsEffect(nullptr);
    row->setVisible(!form_.sameLogin);
  });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vto
