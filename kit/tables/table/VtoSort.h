#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace vto {

// Which column a table is sorted by, and in which direction. A table without a sort holds
// none at all; there is no unsorted third direction.
struct VtoSort {
  QString column;
  bool ascending = true;

  friend bool operator==(const VtoSort &, const VtoSort &) = default;
};

// Where a column puts its header title, cells and placeholder bar. An `end` column (counts,
// amounts) also sorts descending first.
enum class ColumnAlign { start, end };

// A row's key in one column: a number, a text, or nothing.
class VtoSortValue {
public:
  enum class Kind { number, text, none };

  static VtoSortValue number(double value);
  // The text is brought to its canonical composed form once, here, so that equal texts
  // written with combining marks or precomposed letters compare equal.
  static VtoSortValue text(const QString &value);
  static VtoSortValue none() { return VtoSortValue(); }

  Kind kind() const { return kind_; }
  double numberValue() const { return number_; }
  const QString &textValue() const { return text_; }

  // The same kind with equal payloads: a NaN equals nothing, `none` equals `none`.
  friend bool operator==(const VtoSortValue &a, const VtoSortValue &b);

  // A partial order: numbers by value (NaN against anything is false), texts by code point;
  // a number against a text, and anything against `none`, are unordered. It is no strict
  // weak ordering, so never sort with it: `sortOrder` orders whole rows.
  friend bool operator<(const VtoSortValue &a, const VtoSortValue &b);
  friend bool operator<=(const VtoSortValue &a, const VtoSortValue &b) { return !(b < a); }
  friend bool operator>(const VtoSortValue &a, const VtoSortValue &b) { return b < a; }
  friend bool operator>=(const VtoSortValue &a, const VtoSortValue &b) { return !(a < b); }

private:
  VtoSortValue() = default;

  Kind kind_ = Kind::none;
  double number_ = 0;
  QString text_;
};

// Compares two texts by Unicode code point (UTF-16 units would put U+FFFD after U+1F600):
// negative, zero or positive.
int compareCodePoints(QStringView a, QStringView b);

// Whether the row with key `a` at incoming position `ai` goes before the row with key `b` at
// `bi`: numbers first, then texts, then rows without a value (a NaN counts as none), in both
// directions; equal keys by incoming position. A strict weak ordering of rows.
bool sortsBefore(const VtoSortValue &a, int ai, const VtoSortValue &b, int bi, bool ascending);

// The display order of rows whose keys, in incoming order, are `keys`: the positions into
// `keys`. Numbers come first, then texts, then rows without a value (a NaN counts as none),
// in both directions; equal keys keep their incoming order.
std::vector<int> sortOrder(const std::vector<VtoSortValue> &keys, bool ascending);

// The display order after rows were appended: `keys` holds every row's key in incoming order,
// `order` the display order of the rows there were before (the first `order.size()` keys).
// Only the new rows are sorted, among themselves, and then merged in by the same ordering as
// `sortOrder`, so the result is the order `sortOrder` gives for all the keys.
std::vector<int> mergeOrder(const std::vector<VtoSortValue> &keys, const std::vector<int> &order,
                            bool ascending);

// The sort after a click on a sortable column's header: another column (or no sort) starts
// ascending for `start` columns and descending for `end` ones; the sorted column flips.
VtoSort nextSort(const QString &column, ColumnAlign align, const std::optional<VtoSort> &current);

} // namespace vto
