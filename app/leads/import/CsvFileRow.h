#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vto {

class CsvImportForm;

// The chosen file's row of the import modal, in the drop zone's place: its tile, painted here,
// then what the modal lays over it (the name, the size line and Replace). It takes the brand
// colours while a file is dragged over the modal.
class CsvFileRow final : public QWidget {
public:
  // The inset of the row's content.
  static constexpr int padding = 12;

  explicit CsvFileRow(const CsvImportForm *form);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QPointer<const CsvImportForm> form_;
};

// The chosen file's name, cut in the middle when too long.
class CsvFileName final : public QWidget {
public:
  CsvFileName();

  void setText(const QString &text);
  QString text() const { return text_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
};

} // namespace vto
