#pragma once

#include "signin/controls/FieldBox.h"

namespace vto {

// The entry of the six-digit code the service e-mails: one wide field that cleans what is
// typed or pasted and submits by itself once six characters stand in it. It keeps the numeric
// characters as they are (the digits of any script, and numerals such as "½"), drops
// everything else, spaces, dashes and letters included, then keeps the first six.
// Return submits whatever it holds; the owner answers a short code with its own message.
class CodeField final : public FieldBox {
  Q_OBJECT

public:
  static constexpr int length = 6;

  explicit CodeField(QWidget *parent = nullptr);

  QString code() const;
  // A value from the owner: taken only when it differs, then cleaned like typing.
  void setCode(const QString &code);

  // The cleaning rule: the numeric characters of `text` as they are, the first six.
  static QString clean(const QString &text);

signals:
  // A change of the code: typed, pasted, or written back by the cleaning rule.
  void edited(const QString &code);
  void submitted();

private:
  void changed(const QString &value);
};

} // namespace vto
