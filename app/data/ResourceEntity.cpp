/*
 * Stores the values of one catalogue entry and tests whether an entry offers any of a set of
 * wanted entities.
 */
#include "data/ResourceEntity.h"

#include <algorithm>

namespace skelvane {

ResourceEntity::ResourceEntity(int32_t id, QString description, GeoPoint pointNE, GeoPoint pointSW,
                               int32_t latitudeStep, int32_t longitudeStep, int32_t framesCount, int32_t timeStep,
                               bool interactive, int32_t extraValue, std::vector<int> meteoEntities)
    : id_(id),
      description_(std::move(description)),
      pointNE_(pointNE),
      pointSW_(pointSW),
      latitudeStep_(latitudeStep),
      longitudeStep_(longitudeStep),
      framesCount_(framesCount),
      timeStep_(timeStep),
      interactive_(interactive),
      extraValue_(extraValue),
      meteoEntities_(std::move(meteoEntities)) {}

bool ResourceEntity::offersAny(const IResourceEntity& entry, const std::vector<int>& entities) {
  // meteoEntities() returns by value, so one copy is kept: begin() and end() from two separate
  // calls would belong to different vectors. An empty wish list gives false, as any_of finds
  // nothing.
  const std::vector<int> offered = entry.meteoEntities();
  return std::any_of(entities.begin(), entities.end(), [&offered](int entity) {
    return std::find(offered.begin(), offered.end(), entity) != offered.end();
  });
}

}  // namespace skelvane
