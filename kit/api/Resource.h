#pragma once

#include "api/APIError.h"
#include "api/ScreenState.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <expected>
#include <functional>
#include <optional>

namespace vto {

// The observable part of every `Resource`: signals cannot live in a template.
class ResourceBase : public QObject {
  Q_OBJECT

public:
  using Clock = std::function<QDateTime()>;

  // True from the start of a load until the newest load ends.
  bool refreshing() const { return m_refreshing; }
  // When the last successful load or `set` happened.
  std::optional<QDateTime> loadedAt() const { return m_loadedAt; }

  // Where `loadedAt` comes from; the wall clock unless a test says otherwise.
  void setClock(Clock clock) { m_clock = std::move(clock); }

signals:
  // Every assignment of the state, also of an equal one.
  void stateChanged();
  // Only real changes.
  void refreshingChanged();
  void loadedAtChanged();

protected:
  explicit ResourceBase(QObject *parent) : QObject(parent) {}

  void setRefreshing(bool refreshing);
  void markLoaded();

  qint64 m_generation = 0; // loads started, and sets that overtook them

private:
  bool m_refreshing = false;
  std::optional<QDateTime> m_loadedAt;
  Clock m_clock;
};

// The load state of one server-backed collection or record, which its screen draws from
// `state()`: a skeleton while loading, the data, the empty state, the error state, or the
// data under the offline bar. Main thread only.
//
//   m_campaigns.load([this] { return m_session->send(listCampaigns(), m_cancel); },
//                    [this](const APIError &e) { m_session->report(tr("..."), e); });
//
// Rules: only the newest load (or a later `set`) may change the state; a reload never blanks
// held data, it only raises `refreshing`; an offline failure keeps held data, marked offline;
// a cancellation changes nothing; another failure becomes the state when no data is held and
// goes to `report` otherwise.
template <typename T> class Resource : public ResourceBase {
public:
  using Fetch = std::function<QCoro::Task<std::expected<T, APIError>>()>;
  using Report = std::function<void(const APIError &)>;
  using State = ScreenState<T>;

  // `isEmpty` decides when a value shows the empty state; it must be free of side effects.
  explicit Resource(std::function<bool(const T &)> isEmpty, QObject *parent = nullptr)
      : ResourceBase(parent), m_isEmpty(std::move(isEmpty)) {}

  const State &state() const { return m_state; }
  // The data held: ready, offline with a cache, or the empty value; nullptr otherwise.
  const T *value() const;
  bool isLoading() const { return m_state.kind() == State::Kind::loading; }
  std::optional<APIError> error() const;

  // Fetches a new value; never fails to its caller. Overlapping loads are settled by the
  // generation: only the newest one may change anything when it ends.
  QCoro::Task<> load(Fetch fetch, Report report = {});
  // Changes held data in place; does nothing without data.
  void update(const std::function<void(T &)> &edit);
  // Replaces the data now. A load still in flight was started before this value was known,
  // so its answer is dropped when it comes.
  void set(T value);

private:
  void apply(T value);
  void setState(typename State::Case value);

  std::function<bool(const T &)> m_isEmpty;
  State m_state;
  std::optional<T> m_emptyValue;
};

template <typename T> const T *Resource<T>::value() const {
  if (const auto *ready = m_state.template as<typename State::Ready>()) {
    return &ready->value;
  }
  if (const auto *offline = m_state.template as<typename State::Offline>()) {
    return offline->cached ? &*offline->cached : nullptr;
  }
  if (m_state.kind() == State::Kind::empty && m_emptyValue) {
    return &*m_emptyValue;
  }
  return nullptr;
}

template <typename T> std::optional<APIError> Resource<T>::error() const {
  if (const auto *failed = m_state.template as<typename State::Error>()) {
    return failed->error;
  }
  return std::nullopt;
}

// GCC 12's optimiser takes the moved variant's held optional for unset when it inlines this into
// some callers and warns; the move is sound.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <typename T> void Resource<T>::setState(typename State::Case value) {
  m_state = State(std::move(value));
  emit stateChanged();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <typename T> void Resource<T>::apply(T value) {
  if (m_isEmpty(value)) {
    m_emptyValue = std::move(value);
    setState(typename State::Empty{});
  } else {
    m_emptyValue.reset();
    setState(typename State::Ready{std::move(value)});
  }
}

template <typename T> QCoro::Task<> Resource<T>::load(Fetch fetch, Report report) {
  const qint64 generation = ++m_generation;
  if (value() == nullptr) {
    setState(typename State::Loading{});
  }
  setRefreshing(true);

  QPointer<ResourceBase> self(this);
  std::expected<T, APIError> result = co_await fetch();
  if (!self || generation != m_generation) {
    co_return; // overtaken: the newer load or set owns the state and `refreshing`
  }
  if (result) {
    apply(std::move(*result));
    markLoaded();
    setRefreshing(false);
    co_return;
  }

  const APIError error = APIError::wrap(result.error());
  if (error.kind() == APIError::Kind::offline) {
    std::optional<T> cached;
    if (const T *held = value()) {
      cached = *held;
    }
    setState(typename State::Offline{std::move(cached)});
  } else if (error.isCancelled()) {
    // nothing changes
  } else if (value() == nullptr) {
    setState(typename State::Error{error});
  } else if (report) {
    report(error);
    if (!self) {
      co_return;
    }
  }
  setRefreshing(false);
}

template <typename T> void Resource<T>::update(const std::function<void(T &)> &edit) {
  const T *held = value();
  if (held == nullptr) {
    return;
  }
  // Moved out rather than copied: an implicitly shared list whose only owner is the holder
  // is then edited without a deep copy, so appending a page costs the page, not the rows
  // held. The storage behind `held` belongs to this object and is not const.
  T edited = std::move(*const_cast<T *>(held));
  edit(edited);
  apply(std::move(edited));
}

template <typename T> void Resource<T>::set(T value) {
  ++m_generation;
  apply(std::move(value));
  markLoaded();
  setRefreshing(false);
}

} // namespace vto
