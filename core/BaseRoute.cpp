/*
 * Passes each route operation straight to the list, adding no lock, null check or index check of
 * its own.
 */
#include "core/BaseRoute.h"

namespace zarvo::core {

void BaseRoute::Add(const std::shared_ptr<IRoutePoint>& point) { elements_.Add(point); }
void BaseRoute::Clear() { elements_.Clear(); }
std::int32_t BaseRoute::Count() const { return elements_.Count(); }
std::shared_ptr<IRoutePoint> BaseRoute::Get(std::int32_t index) const { return elements_.Get(index); }

}  // namespace zarvo::core
