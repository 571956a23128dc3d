#include "models/dashboard/Dashboard.h"

#include "api/JSONReader.h"
#include "api/RecordHash.h"
#include "api/Saturating.h"

namespace vto {

std::expected<Dashboard::Sends, DecodeError> Dashboard::Sends::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  Sends sends;
  sends.warmup = r.required<qint64>("warmup");
  sends.campaigns = r.required<qint64>("campaigns");
  return r.finish(std::move(sends));
}

qint64 Dashboard::Sends::total() const {
  return saturatingAdd(warmup, campaigns);
}

QJsonObject Dashboard::Sends::toJson() const {
  return JSONWriter().set("warmup", warmup).set("campaigns", campaigns).object();
}

size_t qHash(const Dashboard::Sends &sends, size_t seed) {
  return recordHash::fields(seed, sends.warmup, sends.campaigns);
}

std::expected<Dashboard::InboxHealth, DecodeError>
Dashboard::InboxHealth::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  InboxHealth inbox;
  inbox.total = r.required<qint64>("total");
  inbox.active = r.required<qint64>("active");
  inbox.paused = r.required<qint64>("paused");
  inbox.failed = r.required<qint64>("failed");
  inbox.verifying = r.required<qint64>("verifying");
  inbox.ready = r.optional<qint64>("ready");
  return r.finish(std::move(inbox));
}

QJsonObject Dashboard::InboxHealth::toJson() const {
  return JSONWriter()
      .set("total", total)
      .set("active", active)
      .set("paused", paused)
      .set("failed", failed)
      .set("verifying", verifying)
      .set("ready", ready)
      .object();
}

size_t qHash(const Dashboard::InboxHealth &i, size_t seed) {
  return recordHash::fields(seed, i.total, i.active, i.paused, i.failed, i.verifying, i.ready);
}

std::expected<Dashboard::Leads, DecodeError> Dashboard::Leads::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  Leads leads;
  leads.total = r.required<qint64>("total");
  leads.lists = r.required<qint64>("lists");
  return r.finish(std::move(leads));
}

QJsonObject Dashboard::Leads::toJson() const {
  return JSONWriter().set("total", total).set("lists", lists).object();
}

size_t qHash(const Dashboard::Leads &leads, size_t seed) {
  return recordHash::fields(seed, leads.total, leads.lists);
}

std::expected<Dashboard, DecodeError> Dashboard::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  Dashboard dashboard;
  dashboard.day = r.required<QString>("day");
  dashboard.timeZone = r.required<QString>("timeZone");
  dashboard.sends = r.optional<Sends>("sends");
  dashboard.replies = r.optional<qint64>("replies");
  dashboard.inbox = r.optional<InboxHealth>("inbox");
  dashboard.leads = r.optional<Leads>("leads");
  return r.finish(std::move(dashboard));
}

QJsonObject Dashboard::toJson() const {
  return JSONWriter()
      .set("day", day)
      .set("timeZone", timeZone)
      .set("sends", sends)
      .set("replies", replies)
      .set("inbox", inbox)
      .set("leads", leads)
      .object();
}

size_t qHash(const Dashboard &d, size_t seed) {
  return recordHash::fields(seed, d.day, d.timeZone, d.sends, d.replies, d.inbox, d.leads);
}

} // namespace vto
