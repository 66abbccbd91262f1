/*
 * Forwards every call to a SharedList, which does the locking and answers an index out of range
 * with null.
 */
#include "core/RouteCollection.h"

namespace zarvo::core {

void RouteCollection::Add(const std::shared_ptr<IRoute>& route) { elements_.Add(route); }
void RouteCollection::Clear() { elements_.Clear(); }
std::int32_t RouteCollection::Count() const { return elements_.Count(); }
std::shared_ptr<IRoute> RouteCollection::Get(std::int32_t index) const { return elements_.Get(index); }

}  // namespace zarvo::core
