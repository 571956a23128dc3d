#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class LeadsStore;
class VtoTextField;
class VtoToggle;

// The more group's fields: the "Has phone number" switch, applied at once, and the e-mail
// domain, stored trimmed and lower-cased on every keystroke with the reloads waiting 0.35 s for
// the typing to pause. The field keeps the text as typed; a domain changed elsewhere (a chip,
// Clear all, a saved search) replaces it.
class MoreFilter final : public QWidget {
  Q_OBJECT

public:
  explicit MoreFilter(LeadsStore *store, QWidget *parent = nullptr);

  VtoToggle *phoneToggle() const { return phone_; }
  VtoTextField *domainField() const { return domain_; }

  // Spaces and tabs at both ends removed, lower-cased.
  static QString storedDomain(const QString &typed);

private:
  void follow();
  void setPhone(bool on);
  void commit(const QString &typed);

  QPointer<LeadsStore> store_;
  VtoToggle *phone_;
  VtoTextField *domain_;
};

} // namespace vto
