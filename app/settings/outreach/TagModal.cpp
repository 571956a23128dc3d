/*
 * Collects a tag's name and description in a modal form and turns them into one add or update
 * request. present() builds the form inside the overlay host's callback, the two edit handlers cut
 * typed text to its limit, and save() normalises the name, checks it and hands the request to the
 * SettingsStore. The saving_ flag goes up before that hand-over and keeps a second save from
 * starting. The request works from copies and guarded pointers, because the form may be destroyed
 * before it ends.
 */
#include "settings/outreach/TagModal.h"

#include "settings/ActionCard.h"
#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"
#include "settings/outreach/TagsTab.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Tokens.h"
#include "models/tags/RequestsTags.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/Graphemes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int tagModalWidth = 420;
constexpr int tagModalSpacing = 16;
constexpr int tagModalFieldHeight = 36;

} // namespace

// The starting texts go in through the field constructors, before any signal is connected, so
// filling in an existing tag runs neither edit handler. A stored text is therefore cut only once
// its field changes.
TagModal::TagModal(WorkspaceSession *session, SettingsStore *store, std::optional<TagRow> current,
                   QString usedOn, Done done, AppModel *model, QWidget *parent)
    : QWidget(parent), session_(session), store_(store), current_(std::move(current)),
      usedOn_(std::move(usedOn)), done_(std::move(done)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(tagModalSpacing);

  name_ = new VtoTextField(QString(), current_ ? current_->label : QString(), std::nullopt,
                           tagModalFieldHeight, true, true);
  name_->setAccessibleName(QStringLiteral("Name"));
  nameBox_ = new VtoField(QStringLiteral("Name"), QStringLiteral("Lowercase, up to 40 characters."),
                          std::nullopt, name_);
  column->addWidget(nameBox_);

  description_ =
      new VtoTextField(QString(), current_ ? current_->description.value_or(QString()) : QString(),
                       std::nullopt, tagModalFieldHeight, false, true);
  description_->setAccessibleName(QStringLiteral("Description"));
  column->addWidget(
      new VtoField(QStringLiteral("Description"),
                   QStringLiteral("Optional. What the accounts with this tag have in common."),
                   std::nullopt, description_));

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  save_ = new VtoButton(current_ ? QStringLiteral("Save tag") : QStringLiteral("Add tag"),
                        std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  column->addLayout(buttons);

  // Two signals lead to save(), the name field's submit and the button's click, so the guard
  // against running twice sits in save() and not in a button's state.
  connect(name_, &VtoTextField::textChanged, this, &TagModal::nameEdited);
  connect(description_, &VtoTextField::textChanged, this, &TagModal::descriptionEdited);
  connect(name_, &VtoTextField::submitted, this, &TagModal::save);
  connect(save_, &VtoButton::clicked, this, &TagModal::save);
  connect(cancel_, &VtoButton::clicked, this, &TagModal::close);
}

TagModal::~TagModal() = default;

void TagModal::present(WorkspaceSession *session, SettingsStore *store,
                       const std::optional<TagRow> &current, Done done, AppModel *model) {
  if (model == nullptr) {
    return;
  }
  const QString usedOn = current ? tagUsageText(*current) : QString();
  const QString title =
      current ? QStringLiteral("Edit ") + quoted(current->label) : QStringLiteral("New tag");
  std::optional<QString> description;
  if (current && !usedOn.isEmpty()) {
    description =
        QStringLiteral("Changes apply to the ") + usedOn + QStringLiteral(" with this tag.");
  }
  // The callback captures by reference and moves `done` out, so it may run only once and only
  // before present() returns. `content` stays null if it never runs, which the check below allows
  // for.
  TagModal *content = nullptr;
  model->overlays()->present(title, description, tagModalWidth, [&] {
    content = new TagModal(session, store, current, usedOn, std::move(done), model);
    return content;
  });
  // The default button can be set only now: the save button doesn't exist until the callback has
  // built the form.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->saveButton();
  }
}

QString TagModal::label() const {
  return name_->text();
}

QString TagModal::description() const {
  return description_->text();
}

// Any change to the name removes the message under it, since that message was about the earlier
// text. The field is written back only when cut() returns a text, so ordinary typing isn't
// disturbed.
void TagModal::nameEdited() {
  setError(std::nullopt);
  if (const auto cut = Graphemes::cut(label(), nameLimit)) {
    name_->setText(*cut);
  }
}

// Leaves the error alone: it is shown under the name, and a new description doesn't answer it.
void TagModal::descriptionEdited() {
  if (const auto cut = Graphemes::cut(description(), descriptionLimit)) {
    description_->setText(*cut);
  }
}

// Each early return comes before setSaving(true), so a refused save leaves the buttons usable.
void TagModal::save() {
  if (saving_) {
    return;
  }
  // QString::trimmed drops white space and line breaks alike.
  const QString name = label().trimmed().toLower();
  // Tested after trimming, so a name made only of blanks counts as empty.
  if (name.isEmpty()) {
    setError(QStringLiteral("Give the tag a name"));
    return;
  }
  const QString text = description().trimmed();
  if (session_.isNull() || store_.isNull()) {
    return;
  }
  setSaving(true);
  const std::optional<TagRow> current = current_;
  // Compares the normalised name with the stored label. Typing "VIP" over "vip" is no rename: the
  // body then carries no name, only the description. An emptied description is still passed, so
  // that clearing it reaches the request.
  const bool renames = current && name != current->label;
  TagBody body{current && !renames ? std::nullopt : std::optional(name), text};
  QString success;
  if (!current) {
    success = QStringLiteral("Tag ") + quoted(name) + QStringLiteral(" added");
  } else if (!renames) {
    success = QStringLiteral("Tag ") + quoted(name) + QStringLiteral(" saved");
  } else {
    success = QStringLiteral("Renamed to ") + quoted(name);
    // A tag used nowhere has an empty usage text, and the message then stops after the new name
    // instead of ending in a bare " on ".
    if (!usedOn_.isEmpty()) {
      success += QStringLiteral(" on ") + usedOn_;
    }
  }
  const QString taken = QStringLiteral("There is already a tag called ") + quoted(name);
  QPointer<TagModal> self(this);
  QPointer<WorkspaceSession> session = session_;
  const Done done = done_;
  // The store runs the save, so that it ends even when the editor goes first.
  store_->run([self, session, current, body, taken, success, done](CancelToken cancel) {
    // An update is addressed by the label the tag had when the editor opened, while a new name
    // travels in the body. Using the new name for both would point at a tag that doesn't exist
    // yet.
    return current ? SettingsChanges::runEditorSave(self, session,
                                                    Requests::updateTag(current->label, body),
                                                    taken, success, done, std::move(cancel))
                   : SettingsChanges::runEditorSave(self, session, Requests::addTag(body), taken,
                                                    success, done, std::move(cancel));
  });
}

// nameEdited() calls this with none at every change, so an unchanged error returns before touching
// the field box.
void TagModal::setError(std::optional<QString> error) {
  if (error_ == error) {
    return;
  }
  error_ = std::move(error);
  nameBox_->setError(error_);
}

// Covers the buttons only. The name field can still submit during a save, which is why save()
// tests saving_ itself.
void TagModal::setSaving(bool saving) {
  saving_ = saving;
  save_->setLoading(saving_);
  cancel_->setEnabled(!saving_);
}

void TagModal::close() {
  // Only this editor: another modal may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
