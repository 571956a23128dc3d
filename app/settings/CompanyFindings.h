#pragma once

#include "models/company/CompanyProfile.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <array>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace vto {

class TextBlock;
class VtoButton;
class VtoCard;

// A label that opens its address in the browser through the kit's opener, with the link
// pointer over it. Made only for addresses `CompanyFindingsRules::linkTarget` takes.
class CompanyLink final : public QWidget {
  Q_OBJECT

public:
  CompanyLink(const QString &label, QUrl target, QWidget *parent = nullptr);

  QString label() const;
  const QUrl &target() const { return target_; }
  // Opens the target; what the opener answered.
  bool open() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  TextBlock *text_;
  QUrl target_;
};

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

// What the service's research found, as read-only cards: the AI's summary and facts, its
// marketing angles, themes and proof, the social profiles of the site merged with the AI's,
// the blog articles (the first 20 until "Show all"), the website and its pages, and the
// sources. Nothing shows without a site record. Every text is the service's and shows as
// plain text.
class CompanyFindings final : public QWidget {
  Q_OBJECT

public:
  static constexpr int firstArticles = 20;

  explicit CompanyFindings(QWidget *parent = nullptr);
  ~CompanyFindings() override;

  // Rebuilds the cards when the research differs from the one shown.
  void setCompany(const CompanyProfile &company);
  bool allArticles() const { return allArticles_; }
  void showAllArticles();

  // The cards shown, in order.
  QList<VtoCard *> cards() const;
  VtoCard *card(const QString &titlePrefix) const;
  // None unless some articles are held back.
  VtoButton *showAllButton() const { return showAll_; }

private:
  void rebuild();
  void addSummaryCard(const CompanyProfile::AI &ai);
  void addBulletCard(const QString &title, const std::optional<QList<QString>> &items);
  void addSocialsCard(const CompanyProfile::Research &research);
  void addBlogCard(const CompanyProfile::Site &site);
  void addWebsiteCard(const CompanyProfile::Site &site);
  void addSourcesCard(const QList<QString> &sources);
  VtoCard *addCard(const QString &title, QWidget *content);

  std::optional<CompanyProfile::Research> research_;
  bool shown_ = false;
  bool allArticles_ = false;
  QVBoxLayout *column_ = nullptr;
  VtoButton *showAll_ = nullptr;
  // The blog card's column, and the row that holds "Show all".
  QVBoxLayout *blog_ = nullptr;
  QHBoxLayout *showAllRow_ = nullptr;
};

} // namespace vto
