// The fields of real forecast files as ecCodes reads them, named by
// ecCodes' own keys (paramId, typeOfLevel, level) independently of the
// reader's meteo ids, and what each meteo entity of the toolbar means in
// them: the oracle of the tests that hold readouts and colours against it.
#pragma once

#include <QDateTime>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "zarvoParse.h"

namespace skelvane::test {

// One field as ecCodes reads it: every grid point with its position.
struct EccodesField {
  std::vector<double> latitudes;
  std::vector<double> longitudes;
  std::vector<double> values;
  std::vector<bool> missing;
  QDateTime validity;
  double tolerance = 0.0;  // half a packing step and the float rounding
  int columns = 0;         // Ni
  int rows = 0;            // Nj
};

struct FieldName {
  long paramId;
  const char* typeOfLevel;
  long level;
  bool operator<(const FieldName& other) const {
    return std::tie(paramId, level, typeOfLevel) < std::tie(other.paramId, other.level, other.typeOfLevel);
  }
};

// What an entity means: the fields it is made of and how its value follows.
enum class Derivation { Plain, Speed, Hectopascals, AtLeastZero, PerHour };
struct EntityMeaning {
  std::vector<FieldName> fields;
  Derivation derivation;
  // Further fields the file must hold for the entity (a combination).
  std::vector<FieldName> alsoNeeded;
};

using EccodesFields = std::map<FieldName, std::vector<EccodesField>>;

// The entities checked against ecCodes, by entity id.
const std::map<int, EntityMeaning>& meanings();

// ecCodes' regular latitude/longitude fields of a file by name and validity.
EccodesFields readWithEccodes(const std::string& path);

// The field of that name valid at `time`, or null.
const EccodesField* atTime(const EccodesFields& fields, const FieldName& name, const QDateTime& time);

// The fields of an entity at one time step, all of them or none.
std::vector<const EccodesField*> entityFields(const EccodesFields& fields, const EntityMeaning& meaning,
                                              const QDateTime& time);

// Whether the file holds every field the entity needs.
bool holds(const EccodesFields& fields, const EntityMeaning& meaning);

// The entity's field value at a grid point in the reader's units (speed of
// the wind, pressure in pascals, precipitation rate per hour), before the
// readout's conversion, with its tolerance; false where a field is missing.
bool fieldValue(const EntityMeaning& meaning, const std::vector<const EccodesField*>& fields, size_t point,
                double* value, double* tolerance);

// The files the program is held against: every file of python-grib-doc's
// examples and the files cut from them as users get them (by field, several
// steps, stored south to north, a regional box west of 0).
std::vector<std::string> proofFiles();

// Grid points spread over the field: corners, edges, the inside, and the
// first and last rows (the poles' rows of a global grid) at its first,
// middle and last columns (the wrap column).
std::vector<size_t> samplePoints(const EccodesField& field);

}  // namespace skelvane::test
