#include "weather/MeteoEntityTable.h"

#include <algorithm>

namespace skelvane {

namespace {

using Id = MeteoEntityId;

FieldChoice one(uint64_t meteoId) { return {exactField(meteoId), std::nullopt}; }
FieldChoice pair(uint64_t u, uint64_t v) { return {exactField(u), exactField(v)}; }
FieldChoice anyOfType(uint32_t meteoType) { return {anyFieldOfType(meteoType), std::nullopt}; }

// A pressure field: of the mass type, its parameter at a level (-1: any).
FieldChoice pressureField(int32_t parameter, int32_t levelType, int32_t levelValue) {
  return {FieldPattern{ZARVO_METEO_TYPE_MASS, parameter, levelType, levelValue}, std::nullopt};
}

const std::vector<uint64_t> kWaveRequest = {
    ZARVO_METEO_ID_WAVE_DIRECTION,       ZARVO_METEO_ID_WAVE_HEIGHT,      ZARVO_METEO_ID_WAVE_PERIOD,
    ZARVO_METEO_ID_WIND_WAVE_DIRECTION,  ZARVO_METEO_ID_WIND_WAVE_HEIGHT, ZARVO_METEO_ID_WIND_WAVE_PERIOD,
    ZARVO_METEO_ID_SWELL_DIRECTION,      ZARVO_METEO_ID_SWELL_HEIGHT,     ZARVO_METEO_ID_SWELL_PERIOD};
const std::vector<uint64_t> kCurrentIds = {ZARVO_METEO_ID_CURRENT_U, ZARVO_METEO_ID_CURRENT_V,
                                           ZARVO_METEO_ID_CURRENT_U_5M, ZARVO_METEO_ID_CURRENT_V_5M};

// The wind a sailor reads: 10 m above ground, else at the ground or water
// surface (the way wave models code it); never a wind of the upper air.
const std::vector<FieldChoice> kWind = {pair(ZARVO_METEO_ID_WIND_U_10M, ZARVO_METEO_ID_WIND_V_10M),
                                        pair(ZARVO_METEO_ID_WIND_U_SURFACE, ZARVO_METEO_ID_WIND_V_SURFACE)};
const std::vector<FieldChoice> kPrecipitation = {one(ZARVO_METEO_ID_TOTAL_PRECIPITATION)};
// Heights of the combined waves, then of the wind waves, then of the swell,
// then any wave field; their directions and periods in the same order.
const std::vector<FieldChoice> kWaveHeights = {one(ZARVO_METEO_ID_WAVE_HEIGHT), one(ZARVO_METEO_ID_WIND_WAVE_HEIGHT),
                                               one(ZARVO_METEO_ID_SWELL_HEIGHT), anyOfType(ZARVO_METEO_TYPE_WAVES)};
const std::vector<FieldChoice> kWaveDirections = {one(ZARVO_METEO_ID_WAVE_DIRECTION),
                                                  one(ZARVO_METEO_ID_WIND_WAVE_DIRECTION),
                                                  one(ZARVO_METEO_ID_SWELL_DIRECTION)};
const std::vector<FieldChoice> kWavePeriods = {one(ZARVO_METEO_ID_WAVE_PERIOD), one(ZARVO_METEO_ID_WIND_WAVE_PERIOD),
                                               one(ZARVO_METEO_ID_SWELL_PERIOD)};

MeteoEntityRule ruleOf(Id::Enum entity, const char* name) {
  MeteoEntityRule rule{};
  rule.entity = entity;
  rule.name = name;
  return rule;
}

// An entity of one field, drawn as a colour field of the scale named.
MeteoEntityRule colourField(Id::Enum entity, const char* name, uint64_t meteoId, const char* colorScale) {
  MeteoEntityRule rule = ruleOf(entity, name);
  rule.requested = rule.ownIds = {meteoId};
  rule.values = {one(meteoId)};
  rule.colorScale = colorScale;
  rule.painter = EntityPainter::ColourField;
  return rule;
}

// The same, of a quantity never below 0 (and never above `highest`).
MeteoEntityRule amountField(Id::Enum entity, const char* name, uint64_t meteoId, const char* colorScale,
                            double highest = kUnbounded) {
  MeteoEntityRule rule = colourField(entity, name, meteoId, colorScale);
  rule.lowest = 0.0;
  rule.highest = highest;
  return rule;
}

MeteoEntityRule wind() {
  MeteoEntityRule rule = ruleOf(Id::Wind, "Wind");
  rule.requested = rule.ownIds = {ZARVO_METEO_ID_WIND_U_10M, ZARVO_METEO_ID_WIND_V_10M};
  rule.values = rule.directions = kWind;
  rule.directionFrom = true;
  rule.lowest = 0.0;
  rule.colorScale = "wind";
  rule.painter = EntityPainter::Wind;
  return rule;
}

// Mean sea-level pressure as its own parameter or as pressure at the
// mean-sea-level surface (the way some centres code it), then the surface
// pressure; never a pressure of another level (the tropopause, cloud tops),
// which files of many fields list first. Read out in hectopascals.
MeteoEntityRule pressure() {
  MeteoEntityRule rule = colourField(Id::Pressure, "Pressure", ZARVO_METEO_ID_PRESSURE_MSL, "pressure");
  rule.values = {pressureField(1, ZARVO_LEVEL_MEAN_SEA, 0), pressureField(0, ZARVO_LEVEL_MEAN_SEA, 0),
                 pressureField(1, -1, -1), pressureField(0, ZARVO_LEVEL_GROUND_OR_WATER_SURFACE, 0)};
  rule.readoutDivisor = 100.0;
  rule.painter = EntityPainter::Pressure;
  return rule;
}

// Precipitation colours under wind barbs and isobars.
MeteoEntityRule combo() {
  MeteoEntityRule rule = ruleOf(Id::Combo, "");
  rule.requested = {ZARVO_METEO_ID_WIND_U_10M, ZARVO_METEO_ID_WIND_V_10M, ZARVO_METEO_ID_TOTAL_PRECIPITATION,
                    ZARVO_METEO_ID_PRESSURE_MSL, ZARVO_METEO_ID_TEMPERATURE_2M};
  rule.values = kPrecipitation;
  rule.parts = {Id::Wind, Id::Pressure, Id::Precipitation};
  rule.lowest = 0.0;
  rule.colorScale = "precipitation";
  rule.painter = EntityPainter::Combo;
  return rule;
}

// Wave heights in colour: under wind barbs (WindWave), under the waves'
// own direction, with their period read out (Wave).
MeteoEntityRule waves(Id::Enum entity, const char* name) {
  MeteoEntityRule rule = ruleOf(entity, name);
  rule.requested = kWaveRequest;
  rule.values = kWaveHeights;
  rule.lowest = 0.0;
  rule.colorScale = "waves";
  rule.marine = true;
  if (entity == Id::WindWave) {
    rule.requested.insert(rule.requested.end(), {ZARVO_METEO_ID_WIND_U_10M, ZARVO_METEO_ID_WIND_V_10M});
    rule.parts = {Id::Wind, Id::Wave};
    rule.painter = EntityPainter::WindWaves;
  } else {
    rule.ownIds = {ZARVO_METEO_ID_WAVE_HEIGHT, ZARVO_METEO_ID_WIND_WAVE_HEIGHT, ZARVO_METEO_ID_SWELL_HEIGHT};
    rule.directions = kWaveDirections;
    rule.periods = kWavePeriods;
    rule.painter = EntityPainter::Waves;
  }
  return rule;
}

// The tidal current's speed and direction, else any current field that is
// not an ocean current.
MeteoEntityRule tidal() {
  MeteoEntityRule rule = ruleOf(Id::Tidal, "Tidal");
  rule.requested = {ZARVO_METEO_ID_TIDAL_HEIGHT, ZARVO_METEO_ID_TIDAL_DIRECTION, ZARVO_METEO_ID_TIDAL_U,
                    ZARVO_METEO_ID_TIDAL_V, ZARVO_METEO_ID_TIDAL_SPEED};
  rule.ownIds = {ZARVO_METEO_ID_TIDAL_DIRECTION, ZARVO_METEO_ID_TIDAL_SPEED};
  rule.values = {one(ZARVO_METEO_ID_TIDAL_SPEED), anyOfType(ZARVO_METEO_TYPE_CURRENTS)};
  rule.directions = {one(ZARVO_METEO_ID_TIDAL_DIRECTION), anyOfType(ZARVO_METEO_TYPE_CURRENTS)};
  rule.yieldsTo = Id::OceanCurrents;
  rule.lowest = 0.0;
  rule.colorScale = "tidal";
  rule.marine = true;
  rule.painter = EntityPainter::Tidal;
  return rule;
}

// Ocean currents at the surface, else 5 m down.
MeteoEntityRule currents() {
  MeteoEntityRule rule = ruleOf(Id::OceanCurrents, "Ocean currents");
  rule.requested = rule.ownIds = kCurrentIds;
  rule.values = rule.directions = {pair(ZARVO_METEO_ID_CURRENT_U, ZARVO_METEO_ID_CURRENT_V),
                                   pair(ZARVO_METEO_ID_CURRENT_U_5M, ZARVO_METEO_ID_CURRENT_V_5M)};
  rule.lowest = 0.0;
  rule.colorScale = "currents";
  rule.marine = true;
  rule.painter = EntityPainter::Currents;
  return rule;
}

MeteoEntityRule marine(MeteoEntityRule rule) {
  rule.marine = true;
  return rule;
}

std::vector<MeteoEntityRule> makeRules() {
  // The temperature of the water surface; ocean products code it in their own discipline.
  MeteoEntityRule sst = marine(colourField(Id::SST, "SST", ZARVO_METEO_ID_SURFACE_TEMPERATURE, "sst"));
  sst.values.push_back(one(ZARVO_METEO_ID_OCEAN_SURFACE_TEMPERATURE));
  // Total cloud cover in per cent, coded at the surface or (NCEP) for the
  // entire atmosphere as one layer.
  MeteoEntityRule cloud =
      amountField(Id::TotalCloudCoverage, "Total Cloud Coverage", ZARVO_METEO_ID_TOTAL_CLOUD_COVER, "cloud", 100.0);
  cloud.values.push_back(one(ZARVO_METEO_ID_TOTAL_CLOUD_COVER_LAYER));
  // Not drawn: read out in pascals.
  MeteoEntityRule ground = ruleOf(Id::GroundPressure, "Ground Pressure");
  ground.requested = ground.ownIds = {ZARVO_METEO_ID_PRESSURE_SURFACE};
  ground.values = {one(ZARVO_METEO_ID_PRESSURE_SURFACE)};
  MeteoEntityRule buoy = ruleOf(Id::Buoy, "");
  buoy.requested = buoy.ownIds = {ZARVO_METEO_ID_BUOY};
  return {
      wind(),
      amountField(Id::Precipitation, "Precipitation", ZARVO_METEO_ID_TOTAL_PRECIPITATION, "precipitation"),
      pressure(),
      combo(),
      colourField(Id::Temperature, "Temperature", ZARVO_METEO_ID_TEMPERATURE_2M, "temperature"),
      waves(Id::WindWave, ""),
      waves(Id::Wave, "Wave"),
      sst,
      tidal(),
      amountField(Id::NexRad, "Nexrad", ZARVO_METEO_ID_PRECIPITATION_RATE, "nexrad"),
      currents(),
      marine(amountField(Id::Salinity, "Salinity", ZARVO_METEO_ID_SALINITY, "salinity")),
      ruleOf(Id::Plankton, "Plankton:"),
      ruleOf(Id::Clorophill, "Clorophill"),
      ground,
      // A share of the surface; humidity in per cent.
      marine(amountField(Id::IceCoverage, "Ice Coverage", ZARVO_METEO_ID_ICE_COVER, "ice", 1.0)),
      amountField(Id::RelationalHumidity, "Relative Humidity", ZARVO_METEO_ID_RELATIVE_HUMIDITY_2M, "humidity", 100.0),
      colourField(Id::DewPoint, "Dew Point", ZARVO_METEO_ID_DEW_POINT_2M, "temperature"),
      cloud,
      amountField(Id::Visibility, "Visibility", ZARVO_METEO_ID_VISIBILITY, "visibility"),
      buoy,
  };
}

// The first field of the file matching a pattern (at a level when given).
uint64_t firstMatching(GribHandle file, const FieldPattern& pattern, const uint64_t* sameLevelAs = nullptr) {
  const int32_t count = zarvoGetMeteoIdCount(file);
  for (int32_t index = 0; index < count; ++index) {
    const uint64_t id = zarvoGetMeteoIdByIndex(file, index);
    if (!pattern.matches(id)) continue;
    if (sameLevelAs != nullptr && (id & 0xFFFFFFu) != (*sameLevelAs & 0xFFFFFFu)) continue;
    return id;
  }
  return ChosenFields::kNoField;
}

}  // namespace

bool FieldPattern::matches(uint64_t meteoId) const {
  if (meteoId == ZARVO_NO_METEO_ID) return false;
  return zarvoMeteoIdType(meteoId) == meteoType &&
         (parameter < 0 || zarvoMeteoIdParameter(meteoId) == static_cast<uint32_t>(parameter)) &&
         (levelType < 0 || zarvoMeteoIdLevelType(meteoId) == static_cast<uint32_t>(levelType)) &&
         (levelValue < 0 || zarvoMeteoIdLevelValue(meteoId) == static_cast<uint32_t>(levelValue));
}

const std::vector<MeteoEntityRule>& meteoEntityRules() {
  static const std::vector<MeteoEntityRule> rules = makeRules();
  return rules;
}

const MeteoEntityRule* meteoEntityRule(int entity) {
  for (const MeteoEntityRule& rule : meteoEntityRules())
    if (rule.entity == entity) return &rule;
  return nullptr;
}

ChosenFields chooseFields(GribHandle file, const std::vector<FieldChoice>& choices) {
  ChosenFields chosen;
  if (file == nullptr) return chosen;
  for (const FieldChoice& choice : choices) {
    const uint64_t first = firstMatching(file, choice.field);
    if (first == ChosenFields::kNoField) continue;
    if (!choice.second) {
      chosen.first = first;
      return chosen;
    }
    const uint64_t second = firstMatching(file, *choice.second, &first);
    if (second == ChosenFields::kNoField) continue;
    chosen.first = first;
    chosen.second = second;
    return chosen;
  }
  return chosen;
}

ChosenFields entityValueFields(GribHandle file, const MeteoEntityRule& rule) {
  for (const MeteoEntityId::Enum part : rule.parts)
    if (entityFieldsInFile(file, part).empty()) return {};
  const ChosenFields chosen = chooseFields(file, rule.values);
  if (!chosen.found() || !rule.yieldsTo) return chosen;
  const std::vector<uint64_t> other = entityFieldsInFile(file, *rule.yieldsTo);
  return std::find(other.begin(), other.end(), chosen.first) != other.end() ? ChosenFields{} : chosen;
}

std::vector<uint64_t> entityFieldsInFile(GribHandle file, int entity) {
  const MeteoEntityRule* rule = meteoEntityRule(entity);
  if (rule == nullptr || file == nullptr) return {};
  std::vector<uint64_t> fields;
  if (!rule->parts.empty()) {
    for (const MeteoEntityId::Enum part : rule->parts) {
      const std::vector<uint64_t> partFields = entityFieldsInFile(file, part);
      if (partFields.empty()) return {};
      fields.insert(fields.end(), partFields.begin(), partFields.end());
    }
    return fields;
  }
  const ChosenFields chosen = entityValueFields(file, *rule);
  if (!chosen.found()) return {};
  fields.push_back(chosen.first);
  if (chosen.isPair()) fields.push_back(chosen.second);
  return fields;
}

}  // namespace skelvane
