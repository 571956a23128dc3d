#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// The workspace's company profile: name, logo, website and ideal customer profile (ICP), the
// state of the service's research of the company's public presence, and what it found. Every
// company request answers with the whole profile.
struct CompanyProfile {
  // A link to a social profile found on the website.
  struct Link {
    std::optional<QString> network;
    std::optional<QString> url;

    VTO_RECORD(Link);
  };

  // A page of the website that was read.
  struct Page {
    std::optional<QString> url;
    std::optional<QString> title;
    std::optional<QString> description;

    VTO_RECORD(Page);
  };

  // A blog article found on the website. The date is text: a year-month-day day, an ISO 8601
  // date-time, or anything else shown as it is.
  struct Article {
    std::optional<QString> url;
    std::optional<QString> title;
    std::optional<QString> date;
    std::optional<QString> description;

    VTO_RECORD(Article);
  };

  // The website as read.
  struct Site {
    std::optional<QString> url;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> headline;
    std::optional<QList<Link>> socials;
    std::optional<QList<Page>> pages;
    std::optional<QList<Article>> blog;

    VTO_RECORD(Site);
  };

  // A recent post of a researched social profile.
  struct Post {
    std::optional<QString> date;
    std::optional<QString> summary;
    std::optional<QString> url;

    VTO_RECORD(Post);
  };

  // A researched social profile. Network names are free text as the service writes them.
  struct Social {
    std::optional<QString> network;
    std::optional<QString> url;
    // Written by the service as text, never as a number.
    std::optional<QString> followers;
    std::optional<QString> activity;
    std::optional<QList<Post>> recentPosts;

    VTO_RECORD(Social);
  };

  // What the AI concluded from the research.
  struct AI {
    std::optional<QString> summary;
    std::optional<QString> offer;
    // Whom the company sells to.
    std::optional<QString> icp;
    std::optional<QString> positioning;
    // The company's tone of voice.
    std::optional<QString> voice;
    std::optional<QList<QString>> proof;
    std::optional<QList<Social>> socials;
    std::optional<QList<QString>> themes;
    std::optional<QList<QString>> marketing;
    std::optional<QList<QString>> sources;

    VTO_RECORD(AI);
  };

  struct Research {
    std::optional<Site> site;
    std::optional<AI> ai;

    VTO_RECORD(Research);
  };

  QString name;
  // A data address ("data:...") for an uploaded logo; any other text is the address of a
  // logo the service took from the website.
  std::optional<QString> logoUrl;
  std::optional<QString> website;
  // The ideal customer profile in one line, as the user wrote it.
  std::optional<QString> icp;
  std::optional<Research> research;
  // "idle", "queued", "running", "done" or "failed"; any other text passes through and counts
  // as not started.
  QString researchStatus;
  // Why the last research failed, in the service's words.
  std::optional<QString> researchError;
  std::optional<QString> researchStartedAt;
  std::optional<QString> researchedAt;

  // "queued" or "running": the profile is loaded again until it leaves them.
  bool isResearching() const;

  VTO_RECORD(CompanyProfile);
};

// Sets the website and the ICP. Both keys are always written, an empty text as "".
struct CompanyPatch {
  QString website;
  QString icp;

  VTO_BODY(CompanyPatch);
};

// Sets an uploaded logo (a JPEG data address), or drops it with null so that the service goes
// back to the website's logo. The key is always written.
struct CompanyLogoBody {
  std::optional<QString> logoUrl;

  VTO_BODY(CompanyLogoBody);
};

size_t qHash(const CompanyProfile::Link &link, size_t seed = 0);
size_t qHash(const CompanyProfile::Page &page, size_t seed = 0);
size_t qHash(const CompanyProfile::Article &article, size_t seed = 0);
size_t qHash(const CompanyProfile::Site &site, size_t seed = 0);
size_t qHash(const CompanyProfile::Post &post, size_t seed = 0);
size_t qHash(const CompanyProfile::Social &social, size_t seed = 0);
size_t qHash(const CompanyProfile::AI &ai, size_t seed = 0);
size_t qHash(const CompanyProfile::Research &research, size_t seed = 0);
size_t qHash(const CompanyProfile &profile, size_t seed = 0);

} // namespace vto
