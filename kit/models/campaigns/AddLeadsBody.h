#pragma once

#include "api/Record.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <variant>

namespace vto {

// Where the leads added to a campaign come from: exactly one of four sources, written as one
// flat object whose "source" names the case, beside that case's own keys and no others.
//
//   Requests::addLeads(id, AddLeadsBody::csv(text, QStringLiteral("march.csv"), "campaign"));
//
// `dedupe` says which people already known are skipped: "campaign" (already in this one),
// "campaigns" (in any campaign) or "workspace" (in any campaign or lead list).
struct AddLeadsBody {
  // The nine keys a body may hold, each written exactly as its name.
  struct Keys {
    static constexpr char source[] = "source";
    static constexpr char listId[] = "listId";
    static constexpr char csv[] = "csv";
    static constexpr char fileName[] = "fileName";
    static constexpr char email[] = "email";
    static constexpr char data[] = "data";
    static constexpr char dedupe[] = "dedupe";
    static constexpr char leadIds[] = "leadIds";
    static constexpr char allowOtherCampaigns[] = "allowOtherCampaigns";
  };

  // The members of a lead list.
  struct List {
    QString listId;
    QString dedupe;

    VTO_BODY(List);
  };

  // CSV text, header row first; `fileName` is absent for pasted text.
  struct Csv {
    QString csv;
    std::optional<QString> fileName = std::nullopt;
    QString dedupe;

    VTO_BODY(Csv);
  };

  // One lead typed in, its other columns by name ("firstName", "lastName", "company").
  struct Manual {
    QString email;
    QMap<QString, QString> data;
    QString dedupe;

    VTO_BODY(Manual);
  };

  // Leads of the workspace's lead database; at most 5000 ids a body.
  struct Leads {
    QList<QString> leadIds;
    bool allowOtherCampaigns = false;

    VTO_BODY(Leads);
  };

  std::variant<List, Csv, Manual, Leads> source;

  static AddLeadsBody list(QString listId, QString dedupe);
  static AddLeadsBody csv(QString csv, std::optional<QString> fileName, QString dedupe);
  static AddLeadsBody manual(QString email, QMap<QString, QString> data, QString dedupe);
  static AddLeadsBody leads(QList<QString> leadIds, bool allowOtherCampaigns);

  VTO_BODY(AddLeadsBody);
};

// One action ("pause", "resume", "remove") on leads of a campaign.
struct BulkLeadsBody {
  QString action;
  QList<QString> leadIds;

  VTO_BODY(BulkLeadsBody);
};

// Leads that leave this campaign for another.
struct MoveLeadsBody {
  QList<QString> leadIds;
  QString toCampaignId;

  VTO_BODY(MoveLeadsBody);
};

// Removed leads to bring back.
struct LeadIdsBody {
  QList<QString> leadIds;

  VTO_BODY(LeadIdsBody);
};

// New values of a lead's columns, by column name.
struct LeadPatchBody {
  QMap<QString, QString> data;

  VTO_BODY(LeadPatchBody);
};

} // namespace vto
