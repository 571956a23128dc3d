/*
 * Rewrites text in the editor's two fields, either at once from a template or later from a
 * requested answer. The templates turn the selected text into a SelectionEdit, which
 * transformSelection applies to the field last worked in. For Auto spintax, autoSpin checks the
 * state and raises the busy flag, then runSpin sends the text and puts the answer in its place.
 * Both paths write through EmailField::replace, so each change is one undo step.
 */
#include "campaigns/CampaignStore.h"
#include "campaigns/sequence/editor/EditorControls.h"
#include "campaigns/sequence/editor/EmailEditor.h"
#include "campaigns/sequence/editor/EmailField.h"
#include "core/WorkspaceSession.h"

#include "models/campaigns/RequestsCampaigns.h"
#include "overlays/host/Toasts.h"

#include <QRegularExpression>
#include <QTextCursor>

// The step editor's text operations: formatting around the selection and Auto spintax.

namespace vto {

namespace {

// Every kind of line break becomes one space: the subject holds one line.
QString emailEditorOneLine(QString text) {
  // The pair \r\n stands first in the pattern, so it gives one space, not two: "a\r\nb" becomes "a
  // b".
  static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\r\\n\\x{0B}\\x{0C}\\x{85}"
                                                        "\\x{2028}\\x{2029}]"),
                                         QRegularExpression::UseUnicodePropertiesOption);
  return text.replace(breaks, QStringLiteral(" "));
}

} // namespace

// Holds the text view and the editor only weakly (the editor to clear its busy look): a late
// answer touches only the field it was asked for, and only while that field still holds the text
// sent.
QCoro::Task<> EmailEditor::runSpin(std::weak_ptr<CampaignStore> store, QPointer<EmailEditor> editor,
                                   QPointer<EmailField> view,
                                   EmailFieldsModel::SelectionInfo info) {
  const bool subject = info.field == EmailFieldsModel::Field::subject;
  // These strong pointers live in the coroutine's frame, so the store and its session outlast the
  // wait even if the editor closes.
  const auto held = store.lock();
  const auto session = held ? held->session() : nullptr;
  if (!session) {
    co_return;
  }
  auto sending =
      session->send(Requests::spintax(SpintaxBody{info.text, subject ? QStringLiteral("subject")
                                                                     : QStringLiteral("body")}),
                    held->lifetime());
  const auto answer = co_await sending;
  const auto end = [&editor] {
    if (editor) {
      editor->spinning_ = false;
      editor->render();
    }
  };
  if (!answer) {
    session->report(answer.error(), QStringLiteral("Couldn\u2019t add spintax."));
    end();
    co_return;
  }
  const QString spun = subject ? emailEditorOneLine(answer->text) : answer->text;
  // Compares by position: typing after the range does no harm, but typing before it shifts the
  // text and normally counts as a change. With location 10 and length 5 the field must still hold
  // at least 15 characters.
  const bool same = view && view->text().size() >= info.location + info.length &&
                    view->text().mid(info.location, info.length) == info.text;
  if (same) {
    view->replace(info.location, info.location + info.length, spun);
    session->toast(QStringLiteral("Spintax added. Ctrl+Z takes it back out."),
                   Toasts::Tone::success);
  } else {
    session->toast(QStringLiteral("The email changed while it was spinning. Try again."),
                   Toasts::Tone::standard);
  }
  end();
}

void EmailEditor::wrapSelection(const QString &marker, const QString &placeholder) {
  transformSelection([marker, placeholder](const QString &selected) {
    if (selected.isEmpty()) {
      // The placeholder stays selected, ready to be typed over: "**" and "bold" give "**bold**"
      // with 2 to 6 selected.
      return SelectionEdit{marker + placeholder + marker, marker.size(),
                           marker.size() + placeholder.size(), false};
    }
    // The caret lands behind the closing marker: "Hi" becomes "**Hi**" with the caret at 2 * 2 + 2
    // = 6.
    return SelectionEdit{marker + selected + marker, 2 * marker.size() + selected.size(), 0, true};
  });
}

EmailEditor::SelectionEdit EmailEditor::spinTemplate(const QString &selected) {
  if (selected.isEmpty()) {
    return {QStringLiteral("{Hi|Hey|Hello}"), 1, 13, false};
  }
  // The caret goes between the bar and the closing brace, where the next option is typed: "Hi"
  // gives "{Hi|}" and 4.
  return {QStringLiteral("{") + selected + QStringLiteral("|}"), selected.size() + 2, 0, true};
}

EmailEditor::SelectionEdit EmailEditor::linkTemplate(const QString &selected) {
  if (selected.isEmpty()) {
    return {QStringLiteral("[link text](https://)"), 1, 10, false};
  }
  return {QStringLiteral("[") + selected + QStringLiteral("](https://)"), selected.size() + 11, 0,
          true};
}

void EmailEditor::transformSelection(const Transform &transform) {
  // Goes by the field last worked in, not by focus, which may have moved to the control that was
  // clicked.
  EmailField *view =
      fields_->last() == EmailFieldsModel::Field::subject ? subject_.data() : body_.data();
  if (view == nullptr) {
    return;
  }
  QTextCursor cursor = view->textCursor();
  const qsizetype from = cursor.selectionStart();
  const qsizetype to = cursor.selectionEnd();
  const QString selected = view->text().mid(from, to - from);
  const SelectionEdit edit = transform(selected);
  view->replace(from, to, edit.text);
  // Fetched again because replace() has set a caret of its own; the edit's offsets count from
  // `from`, where the replacement begins.
  cursor = view->textCursor();
  cursor.setPosition(int(from + edit.start));
  if (!edit.caretOnly) {
    cursor.setPosition(int(from + edit.start + std::max<qsizetype>(0, edit.end - edit.start)),
                       QTextCursor::KeepAnchor);
  }
  view->setTextCursor(cursor);
  view->setFocus(Qt::OtherFocusReason);
}

void EmailEditor::autoSpin() {
  if (spinning_ || readOnly()) {
    return;
  }
  const auto info = fields_->selectionInfo();
  if (!info) {
    return;
  }
  if (info->text.trimmed().isEmpty()) {
    if (const auto session = store_->session()) {
      session->toast(info->field == EmailFieldsModel::Field::subject
                         ? QStringLiteral("Write the subject first, then spin it")
                         : QStringLiteral("Write the email first, then spin it"),
                     Toasts::Tone::standard);
    }
    return;
  }
  // Set before runSpin is called, since a QCoro task starts at once; a second click is then turned
  // away above.
  spinning_ = true;
  spin_->setEnabled(false);
  spin_->setSpinning(true);
  auto running = runSpin(store_, QPointer<EmailEditor>(this), fields_->view(info->field), *info);
  Q_UNUSED(running); // runs to its end on its own
}

} // namespace vto
