#pragma once

#include "models/company/CompanyProfile.h"

#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace vto {

class VtoButton;
class VtoCard;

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
