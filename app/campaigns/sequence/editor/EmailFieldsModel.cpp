/*
 * Keeps the state that the two text views and the variable menu share, and turns editor commands
 * into edits of a view. Most setters compare first and emit only on a real change, so listeners
 * can set values back without looping. A command reads the text and the caret or selection from a
 * view, works out a range, makes one replace() call and then moves the focus there. The menu is
 * plain state here: filteredVariables() derives its rows, and pickVariable() uses it up.
 */
#include "campaigns/sequence/editor/EmailFieldsModel.h"

#include "campaigns/sequence/editor/EmailField.h"

#include <QTextCursor>

#include <functional>

namespace vto {

namespace {

const QString openBraces = QStringLiteral("{{");
const QString closeBraces = QStringLiteral("}}");

// Puts `prefix(k)` before line k (counting from 1) of every line the body's selection or caret
// touches, as one undo step, and focuses the body.
void prefixBodyLines(EmailField *body, const std::function<QString(int)> &prefix) {
  if (body == nullptr) {
    return;
  }
  const QString text = body->text();
  const QTextCursor cursor = body->textCursor();
  // A start of 0 is handled apart below because lastIndexOf() takes a position of -1 as the last
  // character and would search the whole text. Otherwise, with "ab\ncd" and the caret at 4, the
  // search from 3 finds the feed at 2 and the line starts at 3; finding none gives -1 + 1 = 0.
  const qsizetype start = cursor.selectionStart();
  const qsizetype end = cursor.selectionEnd();

  // The whole lines touched, with the last one's line feed. A selection that ends just after a
  // line feed does not reach into the next line.
  const qsizetype lineStart = start == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), start - 1) + 1;
  // With 0 to 3 selected in "ab\ncd", the last position inside is 2, the feed itself, so the range
  // ends at 3 and "cd" stays as it is. A bare caret searches from its own position.
  const qsizetype lastInside = end > start ? end - 1 : start;
  const qsizetype feed = text.indexOf(QLatin1Char('\n'), lastInside);
  const qsizetype lineEnd = feed < 0 ? text.size() : feed + 1;

  QString lines = text.mid(lineStart, lineEnd - lineStart);
  // The closing feed is set aside before the split: "a\n" would split into "a" and an empty piece,
  // and that piece would get a prefix too.
  const bool endsWithFeed = lines.endsWith(QLatin1Char('\n'));
  if (endsWithFeed) {
    lines.chop(1);
  }
  QStringList prefixed = lines.split(QLatin1Char('\n'));
  for (int k = 0; k < prefixed.size(); ++k) {
    prefixed[k].prepend(prefix(k + 1));
  }
  QString result = prefixed.join(QLatin1Char('\n'));
  if (endsWithFeed) {
    result += QLatin1Char('\n');
  }
  body->replace(lineStart, lineEnd, result);
  body->setFocus(Qt::OtherFocusReason);
}

} // namespace

EmailFieldsModel::EmailFieldsModel(QObject *parent) : QObject(parent) {}

void EmailFieldsModel::setMenu(std::optional<VariableMenu> menu) {
  if (menu_ == menu) {
    return;
  }
  menu_ = std::move(menu);
  emit menuChanged();
}

void EmailFieldsModel::setVariables(const QStringList &variables) {
  if (variables_ == variables) {
    return;
  }
  variables_ = variables;
  emit variablesChanged();
}

EmailField *EmailFieldsModel::subject() const {
  return subject_.data();
}

EmailField *EmailFieldsModel::body() const {
  return body_.data();
}

EmailField *EmailFieldsModel::view(Field field) const {
  return field == Field::subject ? subject_.data() : body_.data();
}

// Emits no signal; a later view for the same field simply takes the earlier one's place.
void EmailFieldsModel::setView(Field field, EmailField *view) {
  (field == Field::subject ? subject_ : body_) = view;
}

void EmailFieldsModel::setLast(std::optional<Field> field) {
  if (last_ == field) {
    return;
  }
  last_ = field;
  emit lastChanged();
}

// Worked out afresh on each call. The query must match the start of a name: "na" finds "Name" but
// not "lastName". The limit counts matches, not names looked at, so a late name can still be
// listed.
QStringList EmailFieldsModel::filteredVariables() const {
  if (!menu_) {
    return {};
  }
  const QString query = menu_->query.toLower();
  QStringList entries;
  for (const QString &name : variables_) {
    if (entries.size() == maxEntries) {
      break;
    }
    if (query.isEmpty() || name.toLower().startsWith(query)) {
      entries << name;
    }
  }
  return entries;
}

void EmailFieldsModel::pickVariable(const QString &name) {
  if (!menu_ || !body_) {
    return;
  }
  // A copy, because setMenu() on the next line empties `menu_` while the position and query are
  // still needed.
  const VariableMenu open = *menu_;
  setMenu(std::nullopt);
  // The menu may be older than the text (a change that did not pass through the body's typing,
  // such as a new draft): replace only what opened it.
  const QString typed = openBraces + open.query;
  // For "Hello {{na" with the menu at 6, the four characters from 6 must still be "{{na";
  // positions 6 to 10 are then replaced. If the text has become shorter, mid() yields fewer
  // characters and the comparison fails as well.
  if (open.at < 0 || QStringView(body_->text()).mid(open.at, typed.size()) != typed) {
    return;
  }
  body_->replace(open.at, open.at + typed.size(), openBraces + name + closeBraces);
  body_->setFocus(Qt::OtherFocusReason);
}

EmailField *EmailFieldsModel::lastView() const {
  return view(last_.value_or(Field::body));
}

void EmailFieldsModel::insertText(const QString &text) {
  EmailField *field = lastView();
  if (field == nullptr) {
    return;
  }
  // Without a selection both ends are the caret position, so the replacement is a plain insertion.
  const QTextCursor cursor = field->textCursor();
  field->replace(cursor.selectionStart(), cursor.selectionEnd(), text);
  field->setFocus(Qt::OtherFocusReason);
}

std::optional<EmailFieldsModel::SelectionInfo> EmailFieldsModel::selectionInfo() const {
  const Field field = last_.value_or(Field::body);
  const EmailField *view = this->view(field);
  if (view == nullptr) {
    return std::nullopt;
  }
  const QString text = view->text();
  const QTextCursor cursor = view->textCursor();
  // Until a field has been used, even a selection in the body is passed over and the whole text is
  // given, starting at 0.
  if (!last_ || !cursor.hasSelection()) {
    return SelectionInfo{field, text, 0, text.size()};
  }
  const qsizetype start = cursor.selectionStart();
  const qsizetype length = cursor.selectionEnd() - start;
  return SelectionInfo{field, text.mid(start, length), start, length};
}

void EmailFieldsModel::bulletLines() {
  prefixBodyLines(body_, [](int) { return QStringLiteral("• "); });
}

void EmailFieldsModel::numberLines() {
  // Numbers count the touched lines from 1, whatever numbered lines stand above them in the body.
  prefixBodyLines(body_, [](int line) { return QString::number(line) + QStringLiteral(". "); });
}

} // namespace vto
