#pragma once

#include "models/company/CompanyProfile.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <array>
#include <optional>

namespace vto {

class TextBlock;

// Blog articles, each its title (a link where its address opens), its date and its
// description, in one column that places its texts itself, exactly where a column of box
// layouts would: a blog opened whole holds a thousand articles, and a layout for each would
// shape every text again for each width the card is asked about. A text is shaped only when a
// row is too narrow for the sum of its letters' widths, or to place a title and its date.
class CompanyArticles final : public QWidget {
  Q_OBJECT

public:
  CompanyArticles(const QList<CompanyProfile::Article> &articles, qsizetype from, qsizetype to,
                  QWidget *parent = nullptr);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  struct Row {
    QWidget *title = nullptr;
    TextBlock *date = nullptr;
    TextBlock *description = nullptr;
    // The room each text asks for on one line, from the sum of its letters' widths (never
    // narrower than the text shaped); none for a text that breaks its line.
    std::optional<int> titleRoom;
    std::optional<int> dateRoom;
    std::optional<int> descriptionRoom;
  };
  // Where the title and the date go in a row's first line of `width`, and its height.
  struct Head {
    QRect title;
    QRect date;
    int height = 0;
  };
  Head head(const Row &row, int width) const;
  int headHeight(const Row &row, int width) const;
  int descriptionHeight(const Row &row, int width) const;
  int rowHeight(const Row &row, int width) const;
  void place();

  QList<Row> rows_;
  int lineHeight_ = 0;
  int placedWidth_ = -1;
  struct Measured {
    int width = -1;
    int height = 0;
  };
  mutable std::array<Measured, 4> heights_{};
  mutable size_t nextHeight_ = 0;
};

} // namespace vto
