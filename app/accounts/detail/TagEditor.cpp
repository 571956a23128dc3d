/*
 * Edits a list of tags as chips above a text field. A typed draft reaches commit() through the
 * field's submit signal or through a comma seen in edited(); commit() cleans and checks it, then
 * hands a new list to changeTags(). Removals by chip or Backspace end in changeTags() as well,
 * which stores the list, rebuilds the chips and emits tagsChanged. setTags() takes a separate way
 * that rebuilds without the signal, so a caller can feed a reported list back without starting a
 * loop.
 */
#include "accounts/detail/TagEditor.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "tables/layouts/FlowRow.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double tagChipGap = 6;
constexpr double tagRemoveSize = 11;
constexpr double tagRemoveStroke = 2.2;
constexpr double tagFieldHeight = 32;

// Covers the Unicode space separators, such as the no-break space, besides the tab. Line breaks
// are not in that category and stay.
bool tagEditorTrimmed(QChar c) {
  return c == u'\t' || c.category() == QChar::Separator_Space;
}

// The chip's remove button: the close icon alone, with the pointing hand.
class TagRemoveButton final : public QAbstractButton {
public:
  TagRemoveButton(const QString &tag, QWidget *parent) : QAbstractButton(parent) {
    setAccessibleName(QStringLiteral("Remove ") + tag);
    // A click leaves the keyboard focus where it is, so typing in the field can go on after a chip
    // is removed.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(int(tagRemoveSize) + 2, int(tagRemoveSize) + 2);
    applyPointer(this, VtoCursor::link);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::icon(painter, QRectF(1, 1, tagRemoveSize, tagRemoveSize), QString(Icons::close),
                       resolved(Palette::textSecondary, this), tagRemoveStroke);
  }
};

// A capsule with the tag and its remove button.
class TagEditorChip final : public QWidget {
public:
  TagEditorChip(const QString &tag, QWidget *parent) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(int(Tokens::Space::s2), int(Tokens::Space::s1), int(Tokens::Space::s2),
                            int(Tokens::Space::s1));
    row->setSpacing(int(Tokens::Space::s1));
    VtoTextStyle style = vtoText(Tokens::Typography::caption, Palette::textSecondary);
    row->addWidget(new TextBlock(tag, style, false, Qt::AlignLeft | Qt::AlignVCenter, this));
    remove = new TagRemoveButton(tag, this);
    row->addWidget(remove, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

  // Owned by the chip through Qt's parent link; public so that the editor can connect its click
  // and list it.
  TagRemoveButton *remove;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(rect());
    ControlPaint::fill(painter, capsule, capsule.height() / 2,
                       resolved(Palette::neutralSoft, this));
  }
};

} // namespace

TagEditor::TagEditor(const QStringList &tags, QWidget *parent) : QWidget(parent), tags_(tags) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s2));
  chips_ = new QWidget(this);
  flow_ = new FlowRow(tagChipGap, chips_);
  column->addWidget(chips_);
  field_ = new VtoTextField(QString(), QString(), QString(Icons::tag), tagFieldHeight, false, false,
                            this);
  field_->editor()->setAccessibleName(QStringLiteral("New tag"));
  column->addWidget(field_);
  connect(field_, &VtoTextField::textChanged, this, &TagEditor::edited);
  connect(field_, &VtoTextField::submitted, this, &TagEditor::commit);
  // Key presses go to the inner line edit, not to this widget, so Backspace has to be caught
  // there.
  field_->editor()->installEventFilter(this);
  // Comes last because it also sets the field's placeholder and enabled state, so field_ must
  // exist.
  rebuildChips();
}

// Only the ends are trimmed: "  Sales Lead " becomes "sales lead". A draft of nothing but spaces
// becomes empty, which commit() drops.
QString TagEditor::normalise(const QString &draft) {
  qsizetype start = 0;
  qsizetype end = draft.size();
  while (start < end && tagEditorTrimmed(draft.at(start))) {
    ++start;
  }
  while (end > start && tagEditorTrimmed(draft.at(end - 1))) {
    --end;
  }
  return draft.mid(start, end - start).toLower();
}

qsizetype TagEditor::graphemes(const QString &text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  // The finder returns -1 once it is past the end, which stops the loop; an empty text counts 0. A
  // letter followed by a combining accent counts as one.
  while (finder.toNextBoundary() > 0) {
    ++count;
  }
  return count;
}

void TagEditor::setTags(const QStringList &tags) {
  if (tags_ != tags) {
    tags_ = tags;
    rebuildChips();
  }
}

QString TagEditor::draft() const {
  return field_->text();
}

// Follows the row's order, which is the list's order because rebuildChips() adds the chips that
// way. Old chips waiting for deletion are no longer in the row and don't show up here.
QList<QWidget *> TagEditor::removeButtons() const {
  QList<QWidget *> buttons;
  for (int i = 0; i < flow_->count(); ++i) {
    if (auto *chip = dynamic_cast<TagEditorChip *>(flow_->itemAt(i)->widget())) {
      buttons << chip->remove;
    }
  }
  return buttons;
}

void TagEditor::commit() {
  // Read before the field is emptied below, since the draft lives only there.
  const QString tag = normalise(field_->text());
  // The field empties on every commit; a tag it may not take goes without a word.
  field_->setText(QString());
  if (tag.isEmpty() || graphemes(tag) > maxLength || tags_.size() >= maxTags ||
      tags_.contains(tag)) {
    return;
  }
  QStringList next = tags_;
  next.append(tag);
  changeTags(next);
}

void TagEditor::edited(const QString &typed) {
  // The commas are gone before the text is set again, so a change signal from that call finds none
  // and does not commit a second time.
  if (typed.contains(u',')) {
    QString draft = typed;
    draft.remove(u',');
    field_->setText(draft);
    commit();
  }
}

void TagEditor::removeTag(const QString &tag) {
  QStringList next = tags_;
  next.removeAll(tag);
  changeTags(next);
}

// The one place where edits made here take effect. The chips are rebuilt before the signal goes
// out, so a listener that looks at the editor finds list and chips in step. An unchanged list
// gives no signal.
void TagEditor::changeTags(QStringList tags) {
  if (tags_ == tags) {
    return;
  }
  tags_ = std::move(tags);
  rebuildChips();
  emit tagsChanged(tags_);
}

void TagEditor::rebuildChips() {
  // A chip's remove button may be in the middle of the click that changed the list: the old
  // chips leave the row at once and go once that click is over.
  while (QLayoutItem *item = flow_->takeAt(0)) {
    if (QWidget *chip = item->widget()) {
      chip->hide();
      chip->deleteLater();
    }
    // takeAt() hands the layout item to the caller, and deleting it does not delete the widget
    // inside.
    delete item;
  }
  for (const QString &tag : std::as_const(tags_)) {
    auto *chip = new TagEditorChip(tag, chips_);
    flow_->addWidget(chip);
    // The tag is captured by value because the click replaces tags_, the list that the loop's
    // reference points into.
    connect(chip->remove, &QAbstractButton::clicked, this, [this, tag] { removeTag(tag); });
  }
  // A hidden widget takes no room in the layout, so without tags the field moves to the top.
  chips_->setVisible(!tags_.isEmpty());
  // The full list disables the field, so Backspace no longer works there and room is made through
  // the chips' buttons; the next rebuild enables it again. The placeholder spells out the limit
  // and has to change along with maxTags.
  const bool full = tags_.size() >= maxTags;
  field_->setPlaceholder(full ? QStringLiteral("20 tags is the most")
                              : QStringLiteral("Add a tag and press Enter"));
  field_->setEnabled(!full);
}

bool TagEditor::eventFilter(QObject *watched, QEvent *event) {
  if (watched == field_->editor() && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // With text in the field the key goes on to the line edit and deletes a character as usual;
    // returning true keeps the handled press from it.
    if (key->key() == Qt::Key_Backspace && field_->text().isEmpty() && !tags_.isEmpty()) {
      QStringList next = tags_;
      next.removeLast();
      changeTags(next);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace vto
