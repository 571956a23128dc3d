/*
 * Edits the minimum and maximum follower counts of the search, held there as text under two keys.
 * Presets go through pickPreset() and typing through edited(), both of which write to the store.
 * follow() carries values the other way, from the store into the fields and the preset highlight,
 * on every searchChanged. The circle ends because edited() skips a value that is already stored
 * and follow() skips a field that already shows it.
 */
#include "leads/filters/FollowersFilter.h"

#include "leads/filters/KeywordCommits.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "api/Format.h"
#include "design/controls/NumericText.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Tokens.h"
#include "models/leads/LeadSearch.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int followersSpacing = 10;
constexpr int followersPresetSpacing = 6;
constexpr int followersBoundSpacing = 8;
constexpr double followersFieldHeight = 36;
// The four presets at their full padding are a little wider than a group of the column: each
// may give up part of its padding, down to this, rather than run out of the column.
constexpr double followersPresetLeastPadding = Tokens::Space::s2;

const QString followersMinKey = QStringLiteral("followersMin");
const QString followersMaxKey = QStringLiteral("followersMax");

} // namespace

// Built on the first call and kept, so the returned reference stays valid. The minimum is plain
// digits because isCurrent() compares it with the stored text.
const QList<FollowersFilter::Preset> &FollowersFilter::presets() {
  static const QList<Preset> rows{
      {"1000", "1K+"}, {"10000", "10K+"}, {"50000", "50K+"}, {"100000", "100K+"}};
  return rows;
}

// Compares text, not numbers: a stored "1000" matches the first preset, "01000" would not. With no
// stored minimum the optional is empty and equals no preset, and a stored maximum rules out all of
// them.
bool FollowersFilter::isCurrent(const LeadSearch &search, const QString &minimum) {
  return search[followersMinKey] == minimum && !search.values.contains(followersMaxKey);
}

FollowersFilter::FollowersFilter(LeadsStore *store, QWidget *parent)
    : QWidget(parent), store_(store) {
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(followersSpacing);

  auto *presetRow = new QHBoxLayout;
  presetRow->setSpacing(followersPresetSpacing);
  for (const Preset &preset : presets()) {
    auto *button = new VtoButton(QString::fromLatin1(preset.title), std::nullopt,
                                 ButtonVariant::secondary, ButtonSize::sm, false, false, this);
    const QString minimum = QString::fromLatin1(preset.minimum);
    // follow() passes the object name to isCurrent(), so it must hold the preset's minimum
    // exactly.
    button->setObjectName(minimum);
    // The spare padding is given up on both sides: a button whose padding is 4 above the least may
    // shrink by 8 in width.
    const double spare = button->style().horizontalPadding() - followersPresetLeastPadding;
    button->setMinimumWidth(button->sizeHint().width() - int(2 * spare));
    connect(button, &QAbstractButton::clicked, this, [this, minimum] { pickPreset(minimum); });
    presetRow->addWidget(button);
    presetButtons_.append(button);
  }
  presetRow->addStretch(1);
  stack->addLayout(presetRow);

  auto *bounds = new QHBoxLayout;
  bounds->setSpacing(followersBoundSpacing);
  min_ = new VtoTextField(QStringLiteral("0"), {}, std::nullopt, followersFieldHeight);
  max_ = new VtoTextField(QStringLiteral("Any"), {}, std::nullopt, followersFieldHeight);
  min_->setAccessibleName(QStringLiteral("Min"));
  max_->setAccessibleName(QStringLiteral("Max"));
  minBox_ = new VtoField(QStringLiteral("Min"), std::nullopt, std::nullopt, min_, this);
  maxBox_ = new VtoField(QStringLiteral("Max"), std::nullopt, std::nullopt, max_, this);
  bounds->addWidget(minBox_, 1, Qt::AlignTop);
  bounds->addWidget(maxBox_, 1, Qt::AlignTop);
  stack->addLayout(bounds);

  connect(min_, &VtoTextField::textChanged, this,
          [this](const QString &text) { edited(followersMinKey, text); });
  connect(max_, &VtoTextField::textChanged, this,
          [this](const QString &text) { edited(followersMaxKey, text); });
  if (store_) {
    connect(&store_->results(), &LeadResults::searchChanged, this, &FollowersFilter::follow);
  }
  follow();
}

// Whether the preset is current is worked out before the edit, since the edit changes the very
// values it depends on. With "50000" stored and no maximum, a click on 50K+ removes the minimum.
// With a maximum of "90000" as well, the preset is not current, so the same click keeps "50000"
// and drops the maximum.
void FollowersFilter::pickPreset(const QString &minimum) {
  if (!store_) {
    return;
  }
  const bool current = isCurrent(store_->results().search(), minimum);
  store_->editSearch(std::nullopt, [current, &minimum](LeadSearch &search) {
    search.setValue(followersMinKey, current ? std::nullopt : std::optional(minimum));
    search.setValue(followersMaxKey, std::nullopt);
  });
}

// Brings the fields and presets in line with the stored search; a missing key empties its field.
void FollowersFilter::follow() {
  if (!store_) {
    return;
  }
  const LeadSearch &search = store_->results().search();
  for (const bool minimum : {true, false}) {
    const QString stored = search[minimum ? followersMinKey : followersMaxKey].value_or(QString());
    VtoTextField *field = minimum ? min_ : max_;
    // The comparison leaves a field alone while its own edit comes back from the store, so typing
    // is not disturbed.
    if (field->text() != stored) {
      field->setText(stored);
    }
  }
  for (VtoButton *button : presetButtons_) {
    // The presets have different minimums, so at most one is primary, and none while a maximum is
    // set.
    button->setVariant(isCurrent(search, button->objectName()) ? ButtonVariant::primary
                                                               : ButtonVariant::secondary);
  }
}

void FollowersFilter::edited(const QString &key, const QString &typed) {
  // The field reports no change for its own setText: the cleaned text is committed here, in
  // the same step.
  const QString cleaned = Format::digitsOnly(typed);
  // Runs before the early return below, so the field is dealt with even when there is nothing to
  // store. Any key other than the minimum's is taken as the maximum's.
  showKeptNumbers((key == followersMinKey ? min_ : max_)->editor(), cleaned);
  // With "1200" stored, typing "1200x" cleans to "1200" again and causes no edit. A missing key
  // counts as empty text.
  if (!store_ || cleaned == store_->results().search()[key].value_or(QString())) {
    return;
  }
  store_->editSearch(typingPause(),
                     [&key, &cleaned](LeadSearch &search) { search.setValue(key, cleaned); });
}

} // namespace vto
