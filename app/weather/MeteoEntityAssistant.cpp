/*
 * Answers questions about meteo entities by looking up their rules in the shared entity table, and
 * holds no state of its own. Questions about a file go through the table's field selection, so an
 * entity is listed exactly when that selection finds fields for it.
 */
#include "weather/MeteoEntityAssistant.h"

#include <algorithm>

#include "weather/MeteoEntityTable.h"

namespace skelvane {

namespace {

// The entities a file may offer; 21 (buoys) is no field of a file.
constexpr int kFirstFileEntity = MeteoEntityId::Wind;
constexpr int kLastFileEntity = MeteoEntityId::Visibility;

}  // namespace

namespace meteo_ids {

uint64_t fieldMeteoId(GribFileHandle file, int entity) {
  const MeteoEntityRule* rule = meteoEntityRule(entity);
  if (rule == nullptr) return kNone;
  // Stays kNone when no choice matches, and also when a combined entity lacks one of its parts,
  // even if its own value field is there.
  return entityValueFields(file, *rule).first;
}

}  // namespace meteo_ids

std::vector<uint64_t> MeteoEntityAssistant::meteoIdsToRequest(int entity) const {
  const MeteoEntityRule* rule = meteoEntityRule(entity);
  // This can be wider than what the entity shows: Combo also asks for the temperature, which is
  // none of its parts.
  return rule != nullptr ? rule->requested : std::vector<uint64_t>{};
}

int MeteoEntityAssistant::meteoEntityOf(uint64_t meteoId) const {
  // Combo and WindWave have no ids of their own, so a field is attributed to a single quantity and
  // not to a combination.
  for (const MeteoEntityRule& rule : meteoEntityRules())
    if (std::find(rule.ownIds.begin(), rule.ownIds.end(), meteoId) != rule.ownIds.end()) return rule.entity;
  // Any other wind field is still wind.
  return zarvoGetMeteoType(meteoId) == ZARVO_METEO_TYPE_MOMENTUM ? MeteoEntityId::Wind : MeteoEntityId::Unknown;
}

QString MeteoEntityAssistant::meteoEntityName(int entity) const {
  const MeteoEntityRule* rule = meteoEntityRule(entity);
  return rule != nullptr ? QString::fromUtf8(rule->name) : QString();
}

std::vector<uint64_t> MeteoEntityAssistant::meteoIdsInFile(GribFileHandle file, int entity) const {
  return entityFieldsInFile(file, entity);
}

std::vector<int> MeteoEntityAssistant::meteoEntitiesInFile(GribFileHandle file) const {
  std::vector<int> entities;
  // The result is in ascending id order, and is empty for a null file.
  for (int entity = kFirstFileEntity; entity <= kLastFileEntity; ++entity)
    if (!meteoIdsInFile(file, entity).empty()) entities.push_back(entity);
  return entities;
}

std::shared_ptr<IMeteoEntityAssistant> MeteoEntityAssistantFactory::create() {
  return std::make_shared<MeteoEntityAssistant>();
}

}  // namespace skelvane
