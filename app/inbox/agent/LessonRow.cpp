/*
 * Lets one lesson be edited and switched, without ever changing its own copy on the user's behalf.
 * The switch callback and commit() hand the change to the store as a task; lesson_ is replaced
 * only in setLesson(), which then has refresh() bring the controls in line. Keys pass through
 * eventFilter(), where Return and Escape only drop the focus, and the FocusOut that follows is
 * what runs commit().
 */
#include "inbox/agent/LessonRow.h"

#include "inbox/agent/AgentLearned.h"
#include "inbox/agent/AgentSettingsStore.h"
#include "inbox/agent/VtoToggleSwitchRow.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vto {

namespace {

// Compared exactly by isActive(), so any other status counts as off.
const QString lessonRowActive = QStringLiteral("active");

} // namespace

LessonRow::LessonRow(AgentSettingsStore *store, const SetterLesson &lesson, bool canOperate,
                     QWidget *parent)
    : QWidget(parent), store_(store), lesson_(lesson), canOperate_(canOperate) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, int(Tokens::Space::s1), 0, int(Tokens::Space::s1));
  column->setSpacing(int(Tokens::Space::s1));
  auto *row = new QHBoxLayout;
  row->setSpacing(int(Tokens::Space::s3));
  field_ = new VtoTextField(QString(), lesson.text);
  field_->setAccessibleName(QStringLiteral("Rule"));
  field_->editor()->installEventFilter(this);
  row->addWidget(field_, 1);
  caption_ =
      new TextBlock(caption(lesson), vtoText(Tokens::Typography::caption, Palette::textMuted),
                    false, Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(caption_);
  // Guards the callback against running once the row or the store is gone.
  QPointer<LessonRow> self(this);
  toggle_ = new VtoToggleSwitchRow(isActive(lesson), !canOperate, [self](bool on) {
    if (!self || !self->store_) {
      return;
    }
    // The task gets its own copies because the list may delete this row while the update is still
    // under way.
    QPointer<AgentSettingsStore> store = self->store_;
    const SetterLesson lesson = self->lesson_;
    const QString status = on ? lessonRowActive : QStringLiteral("off");
    store->run([store, lesson, status](CancelToken) -> QCoro::Task<> {
      if (store) {
        auto updating = store->updateLesson(lesson, std::nullopt, status);
        co_await updating;
      }
    });
  });
  toggle_->toggle()->setAccessibleName(QStringLiteral("Use this rule"));
  row->addWidget(toggle_);
  column->addLayout(row);
  refresh();
}

// The typed source wins even if a name is present. A typed lesson with times at 3 reads "You typed
// this, seen 3 times"; at 0 or 1 no count is added.
QString LessonRow::caption(const SetterLesson &lesson) {
  QString text;
  if (lesson.source == QLatin1String("typed")) {
    text = QStringLiteral("You typed this");
  } else if (lesson.fromName) {
    text = QStringLiteral("From your review of ") + *lesson.fromName;
  } else {
    text = QStringLiteral("From your review");
  }
  if (lesson.times >= 2) {
    text += QStringLiteral(", seen ") + QString::number(lesson.times) + QStringLiteral(" times");
  }
  return text;
}

bool LessonRow::isActive(const SetterLesson &lesson) {
  return lesson.status == lessonRowActive;
}

QString LessonRow::draft() const {
  return field_->text();
}

void LessonRow::setLesson(const SetterLesson &lesson) {
  if (lesson == lesson_) {
    return;
  }
  // Compared before lesson_ is overwritten. When only the status differs, as after a flip of the
  // switch, the field is left alone and a half-typed draft survives.
  const bool textChanged = lesson.text != lesson_.text;
  lesson_ = lesson;
  if (textChanged) {
    field_->setText(lesson.text);
  }
  refresh();
}

void LessonRow::setCanOperate(bool canOperate) {
  if (canOperate_ != canOperate) {
    canOperate_ = canOperate;
    refresh();
  }
}

// Leaves the field's text alone. Setting the switch here is what finally moves it, since after a
// click it stays put until its owner sets it.
void LessonRow::refresh() {
  field_->setEnabled(canOperate_);
  toggle_->setDisabled(!canOperate_);
  toggle_->setOn(isActive(lesson_));
  caption_->setText(caption(lesson_));
  applyTextColor();
}

void LessonRow::applyTextColor() {
  QPalette colors = field_->editor()->palette();
  const ThemedColor &color = isActive(lesson_) ? Palette::textPrimary : Palette::textMuted;
  const QColor text = color.resolved(schemeFor(this));
  // Setting the palette raises a PaletteChange on the editor, which eventFilter() sends back here.
  // This return ends that loop once the colour is already in place.
  if (colors.color(QPalette::Active, QPalette::Text) == text &&
      colors.color(QPalette::Disabled, QPalette::Text) == text) {
    return;
  }
  colors.setColor(QPalette::Text, text);
  field_->editor()->setPalette(colors);
}

// Compares the trimmed text, so added outer spaces alone are not sent. lesson_ stays as it was
// until the store's newer copy arrives through setLesson().
void LessonRow::commit() {
  const QString trimmed = AgentLearned::trimRule(field_->text());
  if (trimmed.isEmpty()) {
    // A rule cannot be emptied.
    field_->setText(lesson_.text);
    return;
  }
  // Focus passing through an unedited field ends here, with nothing sent.
  if (trimmed == lesson_.text) {
    return;
  }
  QPointer<AgentSettingsStore> store = store_;
  if (!store) {
    return;
  }
  const SetterLesson lesson = lesson_;
  store->run([store, lesson, text = AgentLearned::cutRule(trimmed)](CancelToken) -> QCoro::Task<> {
    if (store) {
      auto updating = store->updateLesson(lesson, text, std::nullopt);
      co_await updating;
    }
  });
}

bool LessonRow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == field_->editor()) {
    if (event->type() == QEvent::KeyPress) {
      const auto *key = static_cast<QKeyEvent *>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Committing here as well would send the text twice, as losing focus already does it.
        field_->editor()->clearFocus();
        return true;
      }
      if (key->key() == Qt::Key_Escape) {
        // The stored text goes back before the focus is dropped; the other way round, commit()
        // would send the abandoned draft.
        field_->setText(lesson_.text);
        field_->editor()->clearFocus();
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      commit();
    } else if (event->type() == QEvent::PaletteChange) {
      // The field sets the editor's colours for its scheme; a rule that is off stays muted.
      applyTextColor();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void LessonRow::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    // The text colour was resolved for one scheme, so it has to be worked out again when the look
    // changes.
    applyTextColor();
  }
}

} // namespace vto
