/*
 * Joins the import form's headers, samples and mapping into one entry per column and shows them in
 * a virtual grid. The form's changed signal runs refresh(), which hands the grid new entries only
 * when they differ from those it holds. The grid gets its row widgets from the make callback, and
 * this widget passes size questions on to the grid.
 */
#include "leads/import/CsvColumnList.h"

#include "leads/import/CsvImportForm.h"
#include "leads/import/CsvTargetItems.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoSelect.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "overlays/images/Graphemes.h"
#include "tables/layouts/VirtualGrid.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <limits>

namespace vto {

namespace {

constexpr int csvColumnSelectWidth = 200;
constexpr int csvColumnPadding = 8;
// Wider than any modal: the grid keeps one card a row.
constexpr double csvColumnOneAcross = 1e6;

class CsvColumnRow final : public QWidget {
public:
  CsvColumnRow(CsvImportForm *form, const CsvColumnEntry &entry) {
    // The accessible names use the shown header too: a blank header at index 2 appears as "Column
    // 3" and its select is named "Import Column 3 as".
    const QString header = CsvColumnList::shownHeader(entry.header, entry.column);
    setAccessibleName(header);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, csvColumnPadding, 0, csvColumnPadding);
    row->setSpacing(int(Tokens::Space::s3));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(int(Tokens::Space::s0_5));
    TypeSpec medium = Tokens::Typography::small;
    medium.weight = QFont::Medium;
    lines->addWidget(new TextBlock(header, vtoText(medium, Palette::textPrimary), false,
                                   Qt::AlignLeft | Qt::AlignVCenter));
    lines->addWidget(new TextBlock(CsvColumnList::shownSample(entry.sample),
                                   vtoText(Tokens::Typography::caption, Palette::textMuted), false,
                                   Qt::AlignLeft | Qt::AlignVCenter));
    // The text takes all the width the fixed select leaves.
    row->addLayout(lines, 1);
    auto *select = new VtoSelect(QStringLiteral("Import as"), CsvImportForm::label(entry.target),
                                 QVariant::fromValue(csvTargetItems(form, entry.column)));
    select->setAccessibleName(QStringLiteral("Import ") + header + QStringLiteral(" as"));
    select->setFixedWidth(csvColumnSelectWidth);
    row->addWidget(select);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const double line = Tokens::Size::hairline;
    // Drawn inside the row's own bottom edge, so rows are divided without a gap between them.
    painter.fillRect(QRectF(0, height() - line, width(), line),
                     resolved(Palette::borderSubtle, this));
  }
};

} // namespace

CsvColumnList::CsvColumnList(CsvImportForm *form, QWidget *parent) : QWidget(parent), form_(form) {
  setAccessibleName(QStringLiteral("Columns"));
  // The callback is kept by the grid and may run after the form is gone. A plain QWidget then
  // stands in, so the grid still gets a widget and not null.
  QPointer<CsvImportForm> guarded(form);
  GridCards<CsvColumnEntry> cards;
  cards.make = [guarded](const CsvColumnEntry &entry, bool) -> QWidget * {
    return guarded ? static_cast<QWidget *>(new CsvColumnRow(guarded, entry)) : new QWidget;
  };
  // The pointer changes nothing in a row.
  cards.setHovered = [](QWidget *, bool) {};
  auto *grid = new VirtualGrid<CsvColumnEntry>(csvColumnOneAcross, rowHeight, 0, cards, this);
  // Kept as the untyped base because the header does not know the template; refresh() casts back
  // to exactly this type.
  grid_ = grid;
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(grid_);
  if (form_) {
    connect(form_, &CsvImportForm::changed, this, &CsvColumnList::refresh);
  }
  refresh();
}

// Columns count from 0 in the code and from 1 on screen, so a blank header at index 0 reads
// "Column 1".
QString CsvColumnList::shownHeader(const QString &header, qsizetype column) {
  const QString trimmed = CsvImportForm::trimmedOfBlanks(header);
  if (trimmed.isEmpty()) {
    return QStringLiteral("Column ") + QString::number(column + 1);
  }
  return Graphemes::first(trimmed, headerAtMost).join(QString());
}

QString CsvColumnList::shownSample(const QString &sample) {
  // Unlike the header, the sample is not trimmed here: one made of spaces is shown as it is, and
  // only an empty one gets the words.
  return sample.isEmpty() ? QStringLiteral("empty in the first rows")
                          : Graphemes::first(sample, headerAtMost).join(QString());
}

QWidget *CsvColumnList::rowFor(qsizetype column) const {
  return grid_->cardFor(column);
}

int CsvColumnList::heightForWidth(int width) const {
  return grid_->heightForWidth(width);
}

QSize CsvColumnList::sizeHint() const {
  return grid_->sizeHint();
}

// Once the form is gone, the rows last shown stay.
void CsvColumnList::refresh() {
  if (form_.isNull()) {
    return;
  }
  const QStringList &headers = form_->headers();
  const QStringList &samples = form_->samples();
  const QStringList &mapping = form_->mapping();
  QList<CsvColumnEntry> entries;
  entries.reserve(headers.size());
  // The headers set the number of rows. A shorter sample or mapping list is filled up with empty
  // strings: with 3 headers and 2 samples, the third row says "empty in the first rows".
  for (qsizetype i = 0; i < headers.size(); ++i) {
    entries.append({i, headers[i], i < samples.size() ? samples[i] : QString(),
                    i < mapping.size() ? mapping[i] : QString()});
  }
  auto *grid = static_cast<VirtualGrid<CsvColumnEntry> *>(grid_);
  // A change in the form that leaves the columns as they were stops here, which spares the grid a
  // reset.
  if (grid->items() == entries) {
    return;
  }
  grid->setItems(std::move(entries));
  // The height follows the number of rows, so the parent layout has to ask for it again.
  updateGeometry();
}

} // namespace vto
