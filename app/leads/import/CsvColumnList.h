#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vto {

class CsvImportForm;
class VirtualGridView;

// One column of the chosen file as its row shows it.
struct CsvColumnEntry {
  qsizetype column = 0;
  QString header;
  QString sample;
  QString target;

  friend bool operator==(const CsvColumnEntry &, const CsvColumnEntry &) = default;
};

// The import modal's column list: one row per header of the form's file, its name, its sample
// and its "Import as" select. Real rows exist only near the part the scroll area shows, so a file
// of 10,000 columns scrolls as lightly as one of ten; a row whose column changed is built again.
class CsvColumnList final : public QWidget {
  Q_OBJECT

public:
  static constexpr int rowHeight = 52;
  // A header shows at most this many characters, then its row elides it.
  static constexpr int headerAtMost = 200;

  explicit CsvColumnList(CsvImportForm *form, QWidget *parent = nullptr);

  // The header as a row shows it: trimmed of spaces and tabs, at most 200 characters, or
  // "Column N" when nothing is left.
  static QString shownHeader(const QString &header, qsizetype column);
  static QString shownSample(const QString &sample);

  VirtualGridView *grid() const { return grid_; }
  // The row widget of a column, when it is built.
  QWidget *rowFor(qsizetype column) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

private:
  void refresh();

  QPointer<CsvImportForm> form_;
  VirtualGridView *grid_;
};

} // namespace vto
