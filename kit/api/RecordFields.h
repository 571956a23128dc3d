#pragma once

// A record's fields, listed once in its .cpp; decoding, encoding and hashing follow from the
// list, so a field can never be forgotten in one of them.
//
//   VTO_RECORD_FIELDS(Member,
//       field("userId", &Self::userId),              // plain: required, always written
//                                                    //   (Self names the record)
//       field("name", &Member::name),                // std::optional: may be missing or null,
//                                                    //   left out when absent
//       field("deletedAt", &Member::deletedAt).nullable(),  // must be there, may be null
//       field("retryIn", &Member::retryIn).lenient(),        // unreadable counts as absent
//       field("logoUrl", &Patch::logoUrl));          // Patchable: absent, null or a value
//
// A record with rules of its own (a default, a check across fields) lists its fields with
// VTO_FIELDS and writes the rest by hand around record::readFields / record::encode:
//
//   VTO_FIELDS(Window, field("start", &Window::start), field("end", &Window::end));
//   std::expected<Window, DecodeError> Window::fromJson(const JSONNode &node) {
//     JSONReader r(node);
//     Window window;
//     record::readFields(r, window);
//     if (r.ok() && window.end < window.start)
//       r.fail("end", QStringLiteral("before the start"));
//     return r.finish(std::move(window));
//   }
//   VTO_FROM_JSON_VALUE(Window)
//   VTO_RECORD_ENCODING(Window)
//   VTO_RECORD_HASH(Window)

#include "api/JSONReader.h"
#include "api/Record.h"
#include "api/RecordHash.h"

#include <QJsonObject>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vto::record {

enum class Read : std::uint8_t { Required, Optional, Nullable, Lenient, Patch, Never };
enum class Write : std::uint8_t { Always, IfPresent, NullWhenAbsent, Never };

template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T> struct IsPatchable : std::false_type {};
template <typename T> struct IsPatchable<Patchable<T>> : std::true_type {};

// One key of a record and the member it goes to.
template <typename R, typename M> struct Field {
  const char *key;
  M R::*member;
  Read read;
  Write write;

  // Must be present, may be null; written as null when absent.
  constexpr Field nullable() const {
    static_assert(IsOptional<M>::value, "only an optional field can be null");
    return {key, member, Read::Nullable, Write::NullWhenAbsent};
  }
  // Anything that does not decode (missing, null, wrong type) leaves the member absent (or at
  // its default), never failing the record.
  constexpr Field lenient() const { return {key, member, Read::Lenient, write}; }
  // Read as usual; written as null when absent instead of being left out.
  constexpr Field writesNull() const {
    static_assert(IsOptional<M>::value, "only an optional field can be absent");
    return {key, member, read, Write::NullWhenAbsent};
  }
  // Read, never written.
  constexpr Field decodeOnly() const { return {key, member, read, Write::Never}; }
  // Written, never read.
  constexpr Field encodeOnly() const { return {key, member, Read::Never, write}; }
};

template <typename R, typename M> constexpr Field<R, M> field(const char *key, M R::*member) {
  if constexpr (IsOptional<M>::value)
    return {key, member, Read::Optional, Write::IfPresent};
  else if constexpr (IsPatchable<M>::value)
    return {key, member, Read::Patch, Write::IfPresent};
  else
    return {key, member, Read::Required, Write::Always};
}

// A key read and written by a codec of the record's own:
//   struct Codec {
//     static void read(JSONReader &r, JSONKey key, M &out);
//     static void write(JSONWriter &w, JSONKey key, const M &value);
//   };
template <typename R, typename M, typename Codec> struct CodecField {
  const char *key;
  M R::*member;
};

template <typename Codec, typename R, typename M>
constexpr CodecField<R, M, Codec> codec(const char *key, M R::*member) {
  return {key, member};
}

// A member record whose keys sit in the same object as the record's own.
template <typename R, typename M> struct FlattenedField { M R::*member; };

template <typename R, typename M> constexpr FlattenedField<R, M> flatten(M R::*member) {
  return {member};
}

// The field list of R, given by VTO_FIELDS in R's .cpp.
template <typename R> struct Fields;

namespace detail {

template <typename R, typename M> void read(JSONReader &r, R &out, const Field<R, M> &f) {
  M &m = out.*f.member;
  if constexpr (IsOptional<M>::value) {
    using V = typename M::value_type;
    switch (f.read) {
    case Read::Required:
    case Read::Optional:
      m = r.template optional<V>(f.key);
      break;
    case Read::Nullable:
      m = r.template nullable<V>(f.key);
      break;
    case Read::Lenient:
      m = r.template lenient<V>(f.key);
      break;
    case Read::Patch:
    case Read::Never:
      break;
    }
  } else if constexpr (IsPatchable<M>::value) {
    if (f.read != Read::Never)
      m = r.template patchable<typename M::value_type>(f.key);
  } else {
    if (f.read == Read::Lenient) {
      if (auto value = r.template lenient<M>(f.key))
        m = std::move(*value);
    } else if (f.read != Read::Never) {
      m = r.template required<M>(f.key);
    }
  }
}

template <typename R, typename M, typename C>
void read(JSONReader &r, R &out, const CodecField<R, M, C> &f) {
  C::read(r, f.key, out.*f.member);
}

template <typename R, typename M> void read(JSONReader &r, R &out, const FlattenedField<R, M> &f) {
  if (!r.ok())
    return;
  auto inner = M::fromJson(r.node());
  if (inner)
    out.*f.member = std::move(*inner);
  else
    r.fail(std::move(inner.error()));
}

template <typename R, typename M> void write(JSONWriter &w, const R &in, const Field<R, M> &f) {
  const M &m = in.*f.member;
  if (f.write == Write::Never)
    return;
  if constexpr (IsOptional<M>::value) {
    if (f.write == Write::IfPresent)
      w.set(f.key, m);
    else
      w.setNullable(f.key, m);
  } else {
    w.set(f.key, m);
  }
}

template <typename R, typename M, typename C>
void write(JSONWriter &w, const R &in, const CodecField<R, M, C> &f) {
  C::write(w, f.key, in.*f.member);
}

template <typename R, typename M>
void write(JSONWriter &w, const R &in, const FlattenedField<R, M> &f) {
  w.merge((in.*f.member).toJson());
}

template <typename R, typename F> size_t hash(size_t seed, const R &in, const F &f) {
  return recordHash::field(seed, in.*f.member);
}

template <typename R, std::size_t... I>
void readFieldsAt(JSONReader &r, R &out, std::index_sequence<I...>) {
  // Where each key was found in the object of this type read last: the objects of one list
  // keep one order of keys, so an object whose keys come in another order than the fields
  // still finds each key at the first try.
  static thread_local std::array<std::uint32_t, sizeof...(I)> places{};
  ((r.expectAt(places[I]), read(r, out, std::get<I>(Fields<R>::list)), places[I] = r.foundAt()),
   ...);
}
} // namespace detail

// Reads every field of R's list; the first failure stays in the reader.
template <typename R> void readFields(JSONReader &r, R &out) {
  detail::readFieldsAt(r, out,
                       std::make_index_sequence<std::tuple_size_v<decltype(Fields<R>::list)>>());
}

// Writes every field of R's list.
template <typename R> void writeFields(JSONWriter &w, const R &in) {
  std::apply([&](const auto &...f) { (detail::write(w, in, f), ...); }, Fields<R>::list);
}

template <typename R> std::expected<R, DecodeError> decode(const JSONNode &node) {
  JSONReader r(node);
  R out{};
  readFields(r, out);
  return r.finish(std::move(out));
}

template <typename R> QJsonObject encode(const R &in) {
  JSONWriter w;
  writeFields(w, in);
  return w.object();
}

template <typename R> size_t hash(const R &in, size_t seed) {
  std::apply([&](const auto &...f) { ((seed = detail::hash(seed, in, f)), ...); }, Fields<R>::list);
  return seed;
}

} // namespace vto::record

// The field list of Type. Names inside it (field, codec, flatten) need no qualification, and
// `Self` names Type: field("id", &Self::id).
#define VTO_FIELDS(Type, ...)                                                                      \
  template <> struct record::Fields<Type> {                                                        \
    using Self = Type;                                                                             \
    static constexpr auto list = std::make_tuple(__VA_ARGS__);                                     \
  }

// Type::fromJson(const QJsonValue &) over Type::fromJson(const JSONNode &).
#define VTO_FROM_JSON_VALUE(Type)                                                                  \
  std::expected<Type, DecodeError> Type::fromJson(const QJsonValue &value) {                       \
    return decodeJson<Type>(value);                                                                \
  }

#define VTO_RECORD_DECODING(Type)                                                                  \
  std::expected<Type, DecodeError> Type::fromJson(const JSONNode &node) {                          \
    return record::decode<Type>(node);                                                             \
  }                                                                                                \
  VTO_FROM_JSON_VALUE(Type)

#define VTO_RECORD_ENCODING(Type)                                                                  \
  QJsonObject Type::toJson() const {                                                               \
    return record::encode(*this);                                                                  \
  }

#define VTO_RECORD_HASH(Type)                                                                      \
  size_t qHash(const Type &value, size_t seed) {                                                   \
    return record::hash(value, seed);                                                              \
  }

// A record that decodes, encodes and hashes by its field list.
#define VTO_RECORD_FIELDS(Type, ...)                                                               \
  VTO_FIELDS(Type, __VA_ARGS__);                                                                   \
  VTO_RECORD_DECODING(Type)                                                                        \
  VTO_RECORD_ENCODING(Type)                                                                        \
  VTO_RECORD_HASH(Type)

// A record that is only read.
#define VTO_DECODED_FIELDS(Type, ...)                                                              \
  VTO_FIELDS(Type, __VA_ARGS__);                                                                   \
  VTO_RECORD_DECODING(Type)                                                                        \
  VTO_RECORD_HASH(Type)

// A request body: encodes by its field list.
#define VTO_BODY_FIELDS(Type, ...)                                                                 \
  VTO_FIELDS(Type, __VA_ARGS__);                                                                   \
  VTO_RECORD_ENCODING(Type)
