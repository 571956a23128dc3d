#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace vto {

class EmailField;

// What the subject and body fields of one e-mail editor share: links to both text views, the
// field last worked in, the variable names the editor offers and the body's "{{" variable menu,
// plus the editor's insertion and list commands. The links are weak: an operation on a field
// whose view is gone does nothing. Positions are `QString` indices (UTF-16 units).
class EmailFieldsModel final : public QObject {
  Q_OBJECT

public:
  enum class Field { subject, body };

  // The open variable menu.
  struct VariableMenu {
    // Where the "{{" that opened the menu starts in the body text.
    qsizetype at = 0;
    // The word characters typed after "{{", up to the caret.
    QString query;
    // The highlighted entry of `filteredVariables()`.
    int pick = 0;

    friend bool operator==(const VariableMenu &, const VariableMenu &) = default;
  };

  // What a selection-wide command acts on: the field, its text and where that text lies.
  struct SelectionInfo {
    Field field = Field::body;
    QString text;
    qsizetype location = 0;
    qsizetype length = 0;

    friend bool operator==(const SelectionInfo &, const SelectionInfo &) = default;
  };

  // The menu lists at most this many variables.
  static constexpr qsizetype maxEntries = 8;

  explicit EmailFieldsModel(QObject *parent = nullptr);

  // None while the menu is closed. Setting an equal value notifies nobody.
  const std::optional<VariableMenu> &menu() const { return menu_; }
  void setMenu(std::optional<VariableMenu> menu);

  // The names the menu can offer, in the order to show them.
  const QStringList &variables() const { return variables_; }
  void setVariables(const QStringList &variables);

  EmailField *subject() const;
  EmailField *body() const;
  EmailField *view(Field field) const;
  // A field's view registers itself here when it is made.
  void setView(Field field, EmailField *view);

  // The field the user last began editing or moved the caret in while it had the focus.
  std::optional<Field> last() const { return last_; }
  void setLast(std::optional<Field> field);

  // The menu's entries: the variables starting with the query in any case (all of them for an
  // empty query), in order, at most `maxEntries`; empty while the menu is closed.
  QStringList filteredVariables() const;

  // Closes the menu and puts "{{name}}" in place of the "{{" and the query that opened it, as
  // one undo step, the caret after it and the body focused. When the body no longer holds "{{"
  // and the query there (the text changed under the menu), it only closes the menu.
  void pickVariable(const QString &name);

  // Replaces the selection of the last field (the body when none) with `text` and focuses it.
  void insertText(const QString &text);

  // The last field's selected text and its place; its whole text when no field was used yet or
  // nothing is selected. None when that field's view is gone.
  std::optional<SelectionInfo> selectionInfo() const;

  // Puts "• " (or "1. ", "2. ", ...) before every line the body's selection or caret touches,
  // empty lines included, and focuses the body.
  void bulletLines();
  void numberLines();

signals:
  void menuChanged();
  void variablesChanged();
  void lastChanged();

private:
  EmailField *lastView() const;

  std::optional<VariableMenu> menu_;
  QStringList variables_;
  QPointer<EmailField> subject_;
  QPointer<EmailField> body_;
  std::optional<Field> last_;
};

} // namespace vto
