/*
 * Maps a rendered sequence preview to JSON and picks out what the editor shows of it: the warnings
 * to list, the variant to display and the custom variables. These helpers leave the decoded answer
 * unchanged and return copies.
 */
#include "models/campaigns/PreviewResponse.h"

#include "api/RecordFields.h"

namespace vto {

QList<QString> PreviewResponse::Variant::remarks() const {
  QList<QString> shown;
  for (const QString &warning : warnings) {
    // Compares the whole text exactly, so the same warning in other wording or letter case would
    // be listed.
    if (warning != u"variant is off")
      shown.append(warning);
  }
  return shown;
}

std::optional<PreviewResponse::Variant>
PreviewResponse::Step::shownVariant(const QString &editedLabel) const {
  // Label and picked need two passes. With A picked and B being edited, a single loop testing both
  // would stop at A before it reached B.
  for (const Variant &variant : variants) {
    if (variant.label == editedLabel)
      return variant;
  }
  for (const Variant &variant : variants) {
    if (variant.picked)
      return variant;
  }
  // front() must not be called on an empty list, so this test comes before it.
  if (variants.isEmpty())
    return std::nullopt;
  return variants.front();
}

QList<QString> PreviewResponse::customVariables() const {
  QList<QString> names;
  // An absent list counts as an empty one and gives no names.
  for (const Variable &variable : variables.value_or(QList<Variable>())) {
    // Compares the optional itself: an absent mark is unequal to true, so it is kept along with
    // false. Testing `!variable.standard` instead would drop the variables marked false, because
    // it only asks whether a value is present.
    if (variable.standard != true)
      names.append(variable.name);
  }
  return names;
}

VTO_RECORD_FIELDS(PreviewResponse::Lead, field("id", &Self::id), field("email", &Self::email),
                  field("data", &Self::data));

VTO_RECORD_FIELDS(PreviewResponse::Sender, field("address", &Self::address),
                  field("displayName", &Self::displayName));

VTO_RECORD_FIELDS(PreviewResponse::Variant, field("position", &Self::position),
                  field("label", &Self::label), field("subject", &Self::subject),
                  field("body", &Self::body), field("picked", &Self::picked),
                  field("warnings", &Self::warnings));

VTO_RECORD_FIELDS(PreviewResponse::Step, field("position", &Self::position),
                  field("variants", &Self::variants));

VTO_RECORD_FIELDS(PreviewResponse::Variable, field("name", &Self::name),
                  field("value", &Self::value), field("standard", &Self::standard),
                  field("description", &Self::description));

VTO_RECORD_FIELDS(PreviewResponse, field("lead", &Self::lead), field("sender", &Self::sender),
                  field("steps", &Self::steps), field("variables", &Self::variables));

} // namespace vto
