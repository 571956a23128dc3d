#pragma once

#include "api/BadgeTone.h"

#include <QLatin1StringView>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

struct Mailbox;

// The words in which every screen speaks of one account: its provider's name and mark, its
// state badge, its warm-up health and its place on a ramp-up roadmap. Pure functions of the
// mailbox (and of the user's locale and time zone for the one date). Raw values are compared
// exactly; numbers in the texts are plain digits, never grouped.
struct AccountWords {
  AccountWords() = delete;

  // Gmail's public SMTP host: an SMTP/IMAP account on it is a Google account.
  static constexpr QLatin1StringView gmailSMTP{"smtp.gmail.com"};

  // Which provider mark to draw.
  enum class Brand { google, microsoft, smtp };

  // The state badge: its word, tone, whether it pulses, and its tooltip.
  struct Status {
    QString label;
    BadgeTone tone = BadgeTone::neutral;
    bool pulse = false;
    std::optional<QString> hint;

    friend bool operator==(const Status &, const Status &) = default;
  };

  // The ramp-up stage cell and its tooltip.
  struct Stage {
    QString label;
    QString hint;

    friend bool operator==(const Stage &, const Stage &) = default;
  };

  // "Google", "Google Workspace", "Microsoft", "Microsoft 365 app", "SMTP / IMAP" or the
  // SMTP host, by the connection's kind first and the provider after.
  static QString providerLabel(const Mailbox &mailbox);
  // The mark by the connection's kind; an SMTP/IMAP connection never falls back to the
  // provider (only Gmail's host makes it Google).
  static Brand providerBrand(const Mailbox &mailbox);
  // The badge of the account's status; a status this client does not know shows its title
  // form, neutral. Only "verifying" pulses.
  static Status status(const Mailbox &mailbox);
  // The connection error, the pause reason, or the inbox placement of the last 7 days.
  static QString healthHint(const Mailbox &mailbox);
  // Where the account stands on its roadmap today and how much it sends.
  static Stage stage(const Mailbox &mailbox);
};

size_t qHash(const AccountWords::Status &status, size_t seed = 0);
size_t qHash(const AccountWords::Stage &stage, size_t seed = 0);

} // namespace vto
