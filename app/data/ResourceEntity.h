/*
 * Provides a value-holding implementation of the catalogue entry interface, together with a
 * matching helper that works on any implementation of it.
 */
#pragma once

#include <cstdint>

#include "base/IResourceEntity.h"

namespace skelvane {

// Filled once by the constructor and constant afterwards, so an entry shared by several holders
// reads the same for all of them.
class ResourceEntity : public IResourceEntity {
 public:
  ResourceEntity(int32_t id, QString description, GeoPoint pointNE, GeoPoint pointSW, int32_t latitudeStep,
                 int32_t longitudeStep, int32_t framesCount, int32_t timeStep, bool interactive, int32_t extraValue,
                 std::vector<int> meteoEntities);

  int id() const override { return id_; }
  QString description() const override { return description_; }
  GeoPoint pointNE() const override { return pointNE_; }
  GeoPoint pointSW() const override { return pointSW_; }
  int latitudeStep() const override { return latitudeStep_; }
  int longitudeStep() const override { return longitudeStep_; }
  int framesCount() const override { return framesCount_; }
  int timeStep() const override { return timeStep_; }
  bool isInteractive() const override { return interactive_; }
  int extraValue() const override { return extraValue_; }
  // Returns a new vector at each call; keep the result in a variable before taking iterators from
  // it.
  std::vector<int> meteoEntities() const override { return meteoEntities_; }

  // True when the entry offers at least one of the entities.
  static bool offersAny(const IResourceEntity& entry, const std::vector<int>& entities);

 private:
  // The const members also rule out assignment: a changed entry has to be built as a new object.
  const int32_t id_;
  const QString description_;
  const GeoPoint pointNE_;
  const GeoPoint pointSW_;
  const int32_t latitudeStep_;
  const int32_t longitudeStep_;
  const int32_t framesCount_;
  const int32_t timeStep_;
  const bool interactive_;
  const int32_t extraValue_;
  const std::vector<int> meteoEntities_;
};

}  // namespace skelvane
