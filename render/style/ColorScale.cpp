/*
 * Backs a colour scale with a vector. An index must lie in 0 to count() - 1; nothing here checks
 * it.
 */
#include "render/style/ColorScale.h"

namespace zarvo::render {

void ColorScale::addEntry(const ColorScaleEntry& entry) { entries_.push_back(entry); }

void ColorScale::clear() { entries_.clear(); }

int32_t ColorScale::count() const { return static_cast<int32_t>(entries_.size()); }

const ColorScaleEntry& ColorScale::entry(int32_t index) const {
  return entries_[static_cast<size_t>(index)];
}

}  // namespace zarvo::render
