#pragma once

#include <QFont>
#include <QString>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vto {

// Something made from a text in a font (its width, its shaping), kept for the few texts a
// screen draws again and again (a status in every row, a column's dash). Each font's texts are
// emptied when they grow past `keptTexts`, the fonts when they pass `keptFonts`: a screen has
// a handful of styles. Main thread only.
template <typename Value, size_t keptTexts = 512, size_t keptFonts = 16> class KeptPerFont {
public:
  // The value kept for `text` in `font`, made by `make()` when there is none.
  template <typename Make> Value &get(const QFont &font, const QString &text, const Make &make) {
    auto it =
        std::ranges::find_if(fonts_, [&font](const auto &entry) { return entry->font == font; });
    if (it == fonts_.end()) {
      if (fonts_.size() >= keptFonts) {
        fonts_.clear();
      }
      fonts_.push_back(std::make_unique<Entry>(Entry{font, {}}));
      it = std::prev(fonts_.end());
    }
    auto &values = (*it)->values;
    if (const auto found = values.find(text); found != values.end()) {
      return found->second;
    }
    if (values.size() >= keptTexts) {
      values.clear();
    }
    return values.emplace(text, make()).first->second;
  }

private:
  struct Entry {
    QFont font;
    std::unordered_map<QString, Value> values;
  };
  std::vector<std::unique_ptr<Entry>> fonts_;
};

} // namespace vto
