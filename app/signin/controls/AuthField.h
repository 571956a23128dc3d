#pragma once

#include "signin/controls/FieldBox.h"

namespace vto {

// A one-line entry of the sign-in card for the e-mail address or the password, in a capsule.
// The text
// belongs to the owner: `edited` reports each change the user makes, and `setText` takes a
// value back only when it differs, so the caret stays where the user left it. Return emits
// `submitted()`. The content type is handed to input methods as hints (Linux has no autofill
// to offer the address or the password).
class AuthField final : public FieldBox {
  Q_OBJECT

public:
  enum class ContentType { userName, password };

  AuthField(const QString &placeholder, bool secure, ContentType contentType,
            QWidget *parent = nullptr);

  QString text() const;
  void setText(const QString &text);
  bool isSecure() const;
  // Swaps masked and plain entry; the text stays.
  void setSecure(bool secure);

signals:
  void edited(const QString &text);
  void submitted();
};

} // namespace vto
