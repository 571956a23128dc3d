/*
 * Keeps two fields and the search in step in both directions. Edits by the user go through
 * setPhone and commit to the store, and searchChanged brings follow, which writes the stored
 * values back into the fields. Both directions compare the domain in its stored form first, so a
 * change that comes back around ends there instead of circling.
 */
#include "leads/filters/MoreFilter.h"

#include "leads/filters/KeywordCommits.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "models/leads/LeadSearch.h"

#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int moreFilterSpacing = 12;
constexpr double moreFilterFieldHeight = 36;

const QString moreFilterPhoneKey = QStringLiteral("hasPhone");
const QString moreFilterDomainKey = QStringLiteral("domain");

} // namespace

MoreFilter::MoreFilter(LeadsStore *store, QWidget *parent) : QWidget(parent), store_(store) {
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(moreFilterSpacing);
  phone_ = new VtoToggle(QStringLiteral("Has phone number"), std::nullopt, false, false, this);
  stack->addWidget(phone_);
  domain_ = new VtoTextField(QStringLiteral("northwind.io"), {}, std::nullopt,
                             moreFilterFieldHeight, false, true);
  domain_->setAccessibleName(QStringLiteral("Email domain"));
  stack->addWidget(
      new VtoField(QStringLiteral("Email domain"), std::nullopt, std::nullopt, domain_, this));

  connect(phone_, &VtoToggle::clicked, this, &MoreFilter::setPhone);
  connect(domain_, &VtoTextField::textChanged, this, &MoreFilter::commit);
  if (store_) {
    connect(&store_->results(), &LeadResults::searchChanged, this, &MoreFilter::follow);
  }
  // Shows what the search already holds, since the connection above reports only later changes.
  follow();
}

QString MoreFilter::storedDomain(const QString &typed) {
  return KeywordCommits::trimmed(typed).toLower();
}

void MoreFilter::follow() {
  if (!store_) {
    return;
  }
  const LeadSearch &search = store_->results().search();
  // The switch follows the presence of the key, not its value.
  phone_->setOn(search.values.contains(moreFilterPhoneKey));
  const QString stored = search[moreFilterDomainKey].value_or(QString());
  // Compares normalised text, so the user's own typing is left alone: with " Acme.IO " in the box
  // and "acme.io" stored the two match, and the capitals, spaces and cursor are not disturbed.
  if (stored != storedDomain(domain_->text())) {
    domain_->setText(stored);
  }
}

void MoreFilter::setPhone(bool on) {
  if (!store_) {
    return;
  }
  store_->editSearch(std::nullopt, [on](LeadSearch &search) {
    search.setValue(moreFilterPhoneKey, on ? std::optional(QStringLiteral("1")) : std::nullopt);
  });
}

void MoreFilter::commit(const QString &typed) {
  const QString wanted = storedDomain(typed);
  // Adding a trailing space or changing only the case gives the same stored domain, so no edit is
  // made and no reload is asked for.
  if (!store_ || wanted == store_->results().search()[moreFilterDomainKey].value_or(QString())) {
    return;
  }
  store_->editSearch(typingPause(), [&wanted](LeadSearch &search) {
    search.setValue(moreFilterDomainKey, wanted);
  });
}

} // namespace vto
