#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "base/MeteoEntityId.h"
#include "zarvoMeteoIds.h"
#include "zarvoParse.h"

namespace skelvane {

// A field a file may hold: its meteo type and parameter number at a level
// type and level value; -1 matches any.
struct FieldPattern {
  uint32_t meteoType;
  int32_t parameter;
  int32_t levelType;
  int32_t levelValue;
  bool matches(uint64_t meteoId) const;
};

// Exactly the field of one meteo id.
constexpr FieldPattern exactField(uint64_t meteoId) {
  return {static_cast<uint32_t>((meteoId >> 32) & 0xFFFFu), static_cast<int32_t>((meteoId >> 24) & 0xFFu),
          static_cast<int32_t>((meteoId >> 16) & 0xFFu), static_cast<int32_t>(meteoId & 0xFFFFu)};
}

// Any field of a meteo type.
constexpr FieldPattern anyFieldOfType(uint32_t meteoType) { return {meteoType, -1, -1, -1}; }

// One way a file shows a quantity: one field, or the two components of a
// vector at the same level (both must be there).
struct FieldChoice {
  FieldPattern field;
  std::optional<FieldPattern> second;
};

// The fields a file holds for one of an entity's choices; kNoField when none.
struct ChosenFields {
  static constexpr uint64_t kNoField = ZARVO_NO_METEO_ID;
  uint64_t first = kNoField;
  uint64_t second = kNoField;
  bool found() const { return first != kNoField; }
  bool isPair() const { return second != kNoField; }
};

// What draws an entity: a colour field of its value, the same with isobars,
// or a colour field with barbs or arrows.
enum class EntityPainter { None, ColourField, Pressure, Wind, Combo, Waves, WindWaves, Currents, Tidal };

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Everything the program says about one meteo entity, read by the toolbar
// (which entities a file offers), the painters (which fields they draw, in
// which colours), the readouts (which fields they read, within which bounds)
// and the data-service requests: what is offered is drawn and read out from
// the same fields.
struct MeteoEntityRule {
  MeteoEntityId::Enum entity = MeteoEntityId::Unknown;
  const char* name = "";            // in plain text; "" for none
  std::vector<uint64_t> requested;  // asked of the forecast-data service, in this order
  std::vector<uint64_t> ownIds;     // the meteo ids that stand for the entity
  // The fields of its value (colours and readout), most wanted first; a pair
  // is read as its magnitude.
  std::vector<FieldChoice> values;
  std::vector<FieldChoice> directions;  // of its arrows and its readout
  bool directionFrom = false;           // read out as where it comes from (wind), else where it goes
  std::vector<FieldChoice> periods;     // of its waves
  // Entities it combines: offered only when each of them is.
  std::vector<MeteoEntityId::Enum> parts;
  // An entity whose fields take precedence: a field that shows it shows
  // this one no more (ocean currents over tidal currents).
  std::optional<MeteoEntityId::Enum> yieldsTo;
  // The bounds of the quantity in the reader's units; the readout and the
  // picture never go beyond them (an interpolation overshoots next to them).
  double lowest = -kUnbounded;
  double highest = kUnbounded;
  double readoutDivisor = 1.0;  // the readout is the value over it (pascals to hectopascals)
  const char* colorScale = "";  // the scale of the colour schemes; "" for none
  bool marine = false;          // drawn and read over the sea only
  EntityPainter painter = EntityPainter::None;
};

// The rule of an entity, null for a value that names none.
const MeteoEntityRule* meteoEntityRule(int entity);
// Every entity's rule, in the order of the entity ids.
const std::vector<MeteoEntityRule>& meteoEntityRules();

// The first of the choices the file holds, in the order of the choices;
// nothing found for a null handle.
ChosenFields chooseFields(GribHandle file, const std::vector<FieldChoice>& choices);

// The fields of an entity's value in a file: the first of its value choices
// the file holds, unless a field of the entity it yields to; nothing found
// for an entity the file cannot show (for a combination, when one of its
// parts is missing). The toolbar offers, the painters draw
// and the readouts read these fields.
ChosenFields entityValueFields(GribHandle file, const MeteoEntityRule& rule);

// The fields of its value that show an entity in a file (both components of
// a pair; for a combination, those of its parts in order); empty when the
// file cannot show it.
std::vector<uint64_t> entityFieldsInFile(GribHandle file, int entity);

}  // namespace skelvane
