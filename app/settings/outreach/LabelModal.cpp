/*
 * Builds the form for one reply label and turns it into an add or update request. present() puts
 * the form in the app's modal, and the constructor lays out the fields and wires them so that
 * typing clears the error and cuts overlong text. save() checks the name, copies all it needs into
 * a task and hands that to the store, with guarded pointers back to the form and the session.
 * Whether current_ holds a label decides between update and add, and isBuiltIn() decides which
 * fields can change and which are sent.
 */
#include "settings/outreach/LabelModal.h"

#include "settings/ActionCard.h"
#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"
#include "settings/outreach/LabelSentiment.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/Tokens.h"
#include "models/settings/RequestsSettings.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/Graphemes.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int labelModalWidth = 420;
constexpr int labelModalSpacing = 16;
constexpr int labelModalFieldHeight = 36;

// A control and nothing after it, so that it keeps its own width in a field.
QWidget *labelModalLeading(QWidget *control) {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(control);
  layout->addStretch(1);
  return row;
}

} // namespace

// sentiment_ is read from the member current_, not from the parameter, which has been moved from
// by then. This relies on current_ being declared before sentiment_ in the class. A new label
// starts as positive.
LabelModal::LabelModal(WorkspaceSession *session, SettingsStore *store,
                       std::optional<ManagedLabel> current, Done done, AppModel *model,
                       QWidget *parent)
    : QWidget(parent), session_(session), store_(store), current_(std::move(current)),
      done_(std::move(done)), model_(model),
      sentiment_(current_ ? current_->sentiment : QString::fromLatin1(LabelSentiment::positive)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(labelModalSpacing);

  name_ = new VtoTextField(QString(), current_ ? current_->name : QString(), std::nullopt,
                           labelModalFieldHeight, !isBuiltIn(), !isBuiltIn());
  name_->setAccessibleName(QStringLiteral("Name"));
  // A built-in label still shows its name here, and save() still reads it for the toast, but it is
  // never put in the request.
  name_->setEnabled(!isBuiltIn());
  nameBox_ =
      new VtoField(QStringLiteral("Name"),
                   isBuiltIn() ? QStringLiteral("Built-in labels keep their name and sentiment.")
                               : QStringLiteral("Up to 40 characters."),
                   std::nullopt, name_);
  column->addWidget(nameBox_);

  QWidget *sentimentControl = nullptr;
  // A built-in label gets a plain badge, so choice_ stays null and code that uses it must test for
  // that.
  if (isBuiltIn()) {
    sentimentControl = labelModalLeading(
        new VtoBadge(LabelSentiment::shown(sentiment_), LabelSentiment::tone(sentiment_)));
  } else {
    QList<VtoSegmented::Item> items;
    for (const char *id :
         {LabelSentiment::positive, LabelSentiment::neutral, LabelSentiment::negative}) {
      // The dereference relies on choiceTitle() having a title for each of the three ids in this
      // loop. An id added here without a title there would dereference an empty optional.
      items << VtoSegmented::Item(QString::fromLatin1(id),
                                  *LabelSentiment::choiceTitle(QString::fromLatin1(id)));
    }
    choice_ = new VtoSegmented(items, sentiment_, false);
    choice_->setAccessibleName(QStringLiteral("Sentiment"));
    // Picks go through setSentiment() so that the stored value and the help text under the control
    // change together.
    connect(choice_, &VtoSegmented::selectionChanged, this,
            [this](const QVariant &picked) { setSentiment(picked.toString()); });
    sentimentControl = labelModalLeading(choice_);
  }
  sentimentBox_ = new VtoField(QStringLiteral("Sentiment"), LabelSentiment::help(sentiment_),
                               std::nullopt, sentimentControl);
  column->addWidget(sentimentBox_);

  description_ =
      new VtoTextField(QString(), current_ ? current_->description.value_or(QString()) : QString(),
                       std::nullopt, labelModalFieldHeight, isBuiltIn(), true);
  description_->setAccessibleName(QStringLiteral("Description"));
  column->addWidget(
      new VtoField(QStringLiteral("Description"),
                   QStringLiteral("Optional. When a reply fits this label; the AI reads it too."),
                   std::nullopt, description_));

  ai_ = new VtoToggle(QStringLiteral("Let the AI use this label"),
                      QStringLiteral("When it\u2019s off, only people put replies under it."),
                      current_ ? current_->useWithAi : true);
  // The click carries the wanted state and this handler puts it on the toggle, which is where
  // useWithAi() reads it when saving.
  connect(ai_, &VtoToggle::clicked, ai_, [this](bool on) { ai_->setOn(on); });
  column->addWidget(ai_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  save_ = new VtoButton(current_ ? QStringLiteral("Save label") : QStringLiteral("Add label"),
                        std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  column->addLayout(buttons);

  connect(name_, &VtoTextField::textChanged, this, [this] {
    // Any edit of the name withdraws the message under it, be it the empty name or one set after a
    // failed save.
    setError(std::nullopt);
    // The limit is applied by cutting the text as it is typed or pasted, so save() has no length
    // check of its own. With a limit of 40, a pasted name of 45 characters is put back as its
    // first 40.
    if (const auto cut = Graphemes::cut(name(), nameLimit)) {
      name_->setText(*cut);
    }
  });
  connect(description_, &VtoTextField::textChanged, this, [this] {
    if (const auto cut = Graphemes::cut(description(), descriptionLimit)) {
      description_->setText(*cut);
    }
  });
  connect(name_, &VtoTextField::submitted, this, &LabelModal::save);
  connect(save_, &VtoButton::clicked, this, &LabelModal::save);
  connect(cancel_, &VtoButton::clicked, this, &LabelModal::close);
}

LabelModal::~LabelModal() = default;

void LabelModal::present(WorkspaceSession *session, SettingsStore *store,
                         const std::optional<ManagedLabel> &current, Done done, AppModel *model) {
  if (model == nullptr) {
    return;
  }
  std::optional<QString> description;
  // A new label, or one with 0 replies, gets no line under the title.
  if (current && current->replies >= 1) {
    description =
        Format::plural(current->replies, QStringLiteral("reply"), QStringLiteral("replies")) +
        QStringLiteral(" have this label.");
  }
  const QString title =
      current ? QStringLiteral("Edit ") + quoted(current->name) : QStringLiteral("New reply label");
  LabelModal *content = nullptr;
  // The lambda refers to locals of this function and moves `done` out, so it may run only once and
  // only before this call returns. It also hands the new editor back through `content`, which the
  // next step needs.
  model->overlays()->present(title, description, labelModalWidth, [&] {
    content = new LabelModal(session, store, current, std::move(done), model);
    return content;
  });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->saveButton();
  }
}

void LabelModal::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A built-in label's name cannot change, so the description takes the focus.
  if (isBuiltIn()) {
    // The focus is set on the next turn of the event loop, after the show event has been handled.
    // With the editor as the timer's context, nothing runs if it is destroyed before then.
    QTimer::singleShot(0, description_->editor(), [editor = description_->editor()] {
      editor->setFocus(Qt::OtherFocusReason);
    });
  }
}

QString LabelModal::name() const {
  return name_->text();
}

QString LabelModal::description() const {
  return description_->text();
}

bool LabelModal::useWithAi() const {
  return ai_->isOn();
}

// Sets the value that save() sends, and brings the control, if there is one, and the help text in
// line with it. It serves both a user's pick and a call from outside.
void LabelModal::setSentiment(const QString &sentiment) {
  sentiment_ = sentiment;
  if (choice_ != nullptr) {
    choice_->setSelection(sentiment_);
  }
  sentimentBox_->setHelper(LabelSentiment::help(sentiment_));
}

void LabelModal::save() {
  // The name field stays enabled during a save, so pressing Enter again would otherwise send a
  // second request.
  if (saving_) {
    return;
  }
  // QString::trimmed drops white space and line breaks alike.
  const QString trimmed = name().trimmed();
  if (trimmed.isEmpty()) {
    setError(QStringLiteral("Give the label a name"));
    return;
  }
  // This comes before setSaving(true), so a missing session or store does not leave the form stuck
  // in its loading state.
  if (session_.isNull() || store_.isNull()) {
    return;
  }
  ManagedLabelBody body;
  // The description is set even when it is empty, so clearing the field takes part in the save
  // like any other edit.
  body.description = description().trimmed();
  body.useWithAi = useWithAi();
  if (!isBuiltIn()) {
    body.name = trimmed;
    body.sentiment = sentiment_;
  }
  setSaving(true);
  // The key, the texts and the callback are copied into locals because the task may outlive this
  // widget and must not read its members.
  const std::optional<QString> key = current_ ? std::optional(current_->key) : std::nullopt;
  const QString success = QStringLiteral("Label ") + quoted(trimmed) +
                          (key ? QStringLiteral(" saved") : QStringLiteral(" added"));
  const QString taken = QStringLiteral("There is already a label called ") + quoted(trimmed);
  QPointer<LabelModal> self(this);
  QPointer<WorkspaceSession> session = session_;
  const Done done = done_;
  // The store runs the save, so that it ends even when the editor goes first.
  store_->run([self, session, key, body, taken, success, done](CancelToken cancel) {
    return key ? SettingsChanges::runEditorSave(self, session, Requests::updateLabel(*key, body),
                                                taken, success, done, std::move(cancel))
               : SettingsChanges::runEditorSave(self, session, Requests::addLabel(body), taken,
                                                success, done, std::move(cancel));
  });
}

void LabelModal::setError(std::optional<QString> error) {
  // The name field calls this with no error on every change of its text, so an unchanged value
  // stops here.
  if (error_ == error) {
    return;
  }
  error_ = std::move(error);
  nameBox_->setError(error_);
}

// saving_ is the guard save() tests, so it has to be reset when a save ends without closing the
// form, or no further save can start.
void LabelModal::setSaving(bool saving) {
  saving_ = saving;
  save_->setLoading(saving_);
  cancel_->setEnabled(!saving_);
}

void LabelModal::close() {
  // Only this editor: another modal may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
