#include "models/inbox/DraftGate.h"

#include "api/RecordFields.h"

namespace vto {

namespace {

// A record of the agent's that never fails: a value that is not an object reads as an empty
// record, and its one field is lenient, so nothing inside it can fail a draft either.
template <typename T> std::expected<T, DecodeError> decodeLeniently(const JSONNode &node) {
  T out;
  if (!node.isObject())
    return out;
  JSONReader r(node);
  record::readFields(r, out);
  return r.finish(std::move(out));
}

} // namespace

VTO_RECORD_FIELDS(DraftGate::Failure, field("code", &Self::code), field("detail", &Self::detail));

VTO_FIELDS(DraftGate, field("failures", &Self::failures).lenient());
std::expected<DraftGate, DecodeError> DraftGate::fromJson(const JSONNode &node) {
  return decodeLeniently<DraftGate>(node);
}
VTO_FROM_JSON_VALUE(DraftGate)
VTO_RECORD_ENCODING(DraftGate)
VTO_RECORD_HASH(DraftGate)

VTO_RECORD_FIELDS(DraftStrategy::Classification, field("reason", &Self::reason));

VTO_FIELDS(DraftStrategy, field("classification", &Self::classification).lenient());
std::expected<DraftStrategy, DecodeError> DraftStrategy::fromJson(const JSONNode &node) {
  return decodeLeniently<DraftStrategy>(node);
}
VTO_FROM_JSON_VALUE(DraftStrategy)
VTO_RECORD_ENCODING(DraftStrategy)
VTO_RECORD_HASH(DraftStrategy)

} // namespace vto
