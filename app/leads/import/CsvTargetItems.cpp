/*
 * Builds the target menu of one column from the form's current mapping, and hands a picked entry
 * back to setMapping(), which also moves a field off the column that held it.
 */
#include "leads/import/CsvTargetItems.h"

#include "leads/import/CsvImportForm.h"

#include <QPointer>

namespace vto {

QList<VtoMenuItem> csvTargetItems(CsvImportForm *form, qsizetype column) {
  // The bounds check keeps a stale column from reading past the mapping.
  const QString current =
      column >= 0 && column < form->mapping().size() ? form->mapping()[column] : QString();
  // Entries capture this by value, so one triggered after the form is destroyed does nothing.
  const QPointer<CsvImportForm> guarded(form);
  const auto item = [&](const QString &key, std::optional<QString> hint) {
    return VtoMenuItem(key, CsvImportForm::label(key), std::nullopt, false, key == current,
                       std::move(hint), false, false, std::nullopt, [guarded, column, key] {
                         if (guarded)
                           guarded->setMapping(column, key);
                       });
  };
  QList<VtoMenuItem> items;
  items.append(item(CsvImportForm::extra, QStringLiteral("Kept with the lead")));
  items.append(item(CsvImportForm::skip, std::nullopt));
  items.append(VtoMenuItem::separator());
  for (const CsvField &field : CsvImportForm::fields())
    items.append(item(field.key, std::nullopt));
  return items;
}

} // namespace vto
