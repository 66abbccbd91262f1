#ifndef ZARVO_RENDER_MEASURE_ENTRY_FACTORY_H
#define ZARVO_RENDER_MEASURE_ENTRY_FACTORY_H

#include "render/interfaces/IMeasureEntry.h"

namespace zarvo::render {

// Stateless: entries are made per use and never cached.
class MeasureEntryFactory final : public IMeasureEntryFactory {
 public:
  std::shared_ptr<IMeasureEntry> create(uint32_t unitCode, int32_t baseUnitCode) override;
};

}  // namespace zarvo::render

#endif
