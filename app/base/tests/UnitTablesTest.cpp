/*
 * Pins down the unit tables and the list model built on them. Units are numbered codes with a
 * caption, a count of decimals and a separate caption for choosing; entities map to a unit type,
 * and the type leads to the unit to show, usually through the settings. Changing a choice in
 * UnitListModel writes to the same shared settings object, so the order of steps matters there.
 */
#include <gtest/gtest.h>

#include "base/ServiceRegistry.h"
#include "base/UnitListModel.h"
#include "base/UnitTables.h"

namespace skelvane {
namespace {

const QString kDegree = QStringLiteral("\u00B0");
const QString kPerMille = QStringLiteral("\u2030");

TEST(UnitTablesTest, CaptionsDecimalsAndChoiceCaptions) {
  struct Row {
    int code;
    QString caption;
    int decimals;
    QString choice;
  };
  // Codes come in groups that start at 1, 17, 33, 49 and 65. A unit can have a caption and yet no
  // choice, such as 19 and 20, which give "NaN". The last rows lie outside the groups: 0, 6 just
  // after the first, 73 just after the last, and -1.
  const std::vector<Row> rows = {
      {1, "ft/s", 1, "ft/s"},   {2, "m/s", 1, "m/s"},    {3, "km/h", 1, "km/h"},  {4, "mph", 1, "mph"},
      {5, "knots", 1, "Kn"},    {17, "hPa", 0, "hPa"},   {18, "kPa", 2, "kPa"},   {19, "mbar", 0, "NaN"},
      {20, "bar", 2, "NaN"},    {21, "mmHg", 0, "mmhg"}, {22, "inHg", 2, "inHg"},
      {33, "C" + kDegree, 0, "C" + kDegree},             {34, "F" + kDegree, 0, "F" + kDegree},
      {49, "mm", 2, "mm"},      {50, "in", 2, "in"},     {51, "m", 2, "Meter"},   {52, "ft", 2, "Foot"},
      {65, "mm/h", 2, "mm/h"},  {66, "in/h", 2, "in/h"}, {67, "km", 2, "km"},     {68, "mi", 2, "mi"},
      {69, "nmi", 2, "nmi"},    {70, "", 4, "Decimal"},  {71, "%", 1, "percent (%)"},
      {72, kPerMille, 0, "permil (" + kPerMille + ")"},  {0, "", 0, "NaN"},      {6, "", 0, "NaN"},
      {73, "", 0, "NaN"},       {-1, "", 0, "NaN"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(unitCaption(row.code), row.caption) << row.code;
    // The cast turns -1 into the largest unsigned value, which must give 0 decimals like other
    // unknown codes.
    EXPECT_EQ(unitDecimals(static_cast<unsigned>(row.code)), row.decimals) << row.code;
    EXPECT_EQ(unitChoiceCaption(row.code), row.choice) << row.code;
  }
}

TEST(UnitTablesTest, UnitTypesAndStoredAndShownUnitsOfEntities) {
  // The index is the entity and the value its unit type, with 0 for none; entity 3, for example,
  // has type 2.
  const int types[22] = {0, 1, 4, 2, 4, 3, 6, 6, 3, 1, 5, 1, 8, 0, 0, 0, 8, 8, 3, 8, 7, 0};
  for (int entity = 0; entity < 22; ++entity) EXPECT_EQ(unitTypeOf(entity), types[entity]) << entity;
  EXPECT_EQ(unitTypeOf(-1), 0);
  EXPECT_EQ(unitTypeOf(99), 0);

  EXPECT_EQ(sourceMeteoUnit(12), 70u);
  EXPECT_EQ(sourceMeteoUnit(16), 70u);
  EXPECT_EQ(sourceMeteoUnit(17), 71u);
  EXPECT_EQ(sourceMeteoUnit(19), 71u);
  EXPECT_EQ(sourceMeteoUnit(1), 0u);

  // Entities of type 8 have a fixed shown unit. Entity 12 goes from 70 to 72 and entity 16 from 70
  // to 71, while 17 and 19 stay at 71.
  EXPECT_EQ(targetMeteoUnit(12), 72u);
  for (int entity : {16, 17, 19}) EXPECT_EQ(targetMeteoUnit(entity), 71u);
  const auto settings = ServiceRegistry::instance().appSettings();
  ASSERT_TRUE(settings);
  // Other types take the unit from the settings by type, not by entity: entity 3 has type 2, so
  // unitValue(2) decides.
  EXPECT_EQ(targetMeteoUnit(1), static_cast<unsigned>(settings->unitValue(1)));
  EXPECT_EQ(targetMeteoUnit(3), static_cast<unsigned>(settings->unitValue(2)));
  for (int entity : {13, 14, 15, 21}) EXPECT_EQ(targetMeteoUnit(entity), 0u) << entity;
}

TEST(UnitTablesTest, CompassPointSectors) {
  struct Case {
    float degrees;
    const char* name;
  };
  // Sectors are 22.5 degrees wide and include their lower edge: 11.2 is still N, 11.25 is NNE, and
  // 11.25 + 22.5 = 33.75 starts NE. N spans the wrap, from 348.75 up to 360 and from 0 to 11.25.
  // Negative values and 360 itself give an empty name. The edges are exact in float, so the
  // comparisons meet them precisely.
  const std::vector<Case> cases = {
      {0.0f, "N"},      {-1.0f, ""},      {360.0f, ""},     {400.0f, ""},    {0.1f, "N"},     {11.2f, "N"},
      {11.25f, "NNE"},  {33.75f, "NE"},   {56.25f, "ENE"},  {78.75f, "E"},   {90.0f, "E"},    {101.25f, "ESE"},
      {123.75f, "SE"},  {146.25f, "SSE"}, {168.75f, "S"},   {180.0f, "S"},   {191.25f, "SSW"}, {213.75f, "SW"},
      {236.25f, "WSW"}, {258.75f, "W"},   {281.25f, "WNW"}, {303.75f, "NW"}, {326.25f, "NNW"}, {348.74f, "NNW"},
      {348.75f, "N"},   {359.9f, "N"},
  };
  for (const Case& c : cases) EXPECT_EQ(compassPoint(c.degrees), QString::fromLatin1(c.name)) << c.degrees;
  EXPECT_EQ(compassPoint(std::numeric_limits<float>::quiet_NaN()), QString());
}

TEST(UnitListModelTest, OneElementPerUnitTypeWithItsChoices) {
  const auto settings = ServiceRegistry::instance().appSettings();
  ASSERT_TRUE(settings);
  // Set before the model is built, so that the model finds 33 as the selected temperature unit.
  settings->setUnitValue(3, 33);
  UnitListModel model;
  ASSERT_EQ(model.elements().size(), 7);
  const QStringList captions = {"Wind|Tidal|Currents speed", "Pressure", "Temperature", "Precipitation",
                                "Precipitation Rate",        "Wave Height", "Distance"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(model.elements().at(i)->caption(), captions.at(i));

  QStringList speed;
  for (const UnitValueElement* value : model.elements().at(0)->valueList()) speed << value->captionData();
  // The choices have an order of their own: m/s, code 2, stands before ft/s, code 1.
  EXPECT_EQ(speed, QStringList({"m/s", "ft/s", "km/h", "mph", "Kn"}));

  const auto& temperature = model.elements().at(2)->valueList();
  ASSERT_EQ(temperature.size(), 2);
  EXPECT_EQ(temperature.at(0)->idData(), 33);
  EXPECT_TRUE(temperature.at(0)->selectedData());
  EXPECT_FALSE(temperature.at(1)->selectedData());

  UnitValueElement* mmhg = nullptr;
  for (UnitValueElement* value : model.elements().at(1)->valueList())
    if (value->captionData() == QStringLiteral("mmhg")) mmhg = value;
  ASSERT_TRUE(mmhg);
  // Selecting a value writes its code through to the settings, so unitValue(2) becomes 21 at once.
  mmhg->setSelectedData(true);
  EXPECT_EQ(settings->unitValue(2), 21);
  EXPECT_EQ(unitCaption(21), QStringLiteral("mmHg"));
  // The settings object is shared by the whole process, so the pressure unit is set to 17 for
  // whatever runs later.
  settings->setUnitValue(2, 17);

  // Filling again replaces the elements; appending would give 14.
  model.fill();
  EXPECT_EQ(model.elements().size(), 7);
  const UnitValueElement empty;
  EXPECT_EQ(empty.idData(), -1);
  EXPECT_FALSE(empty.selectedData());
}

}  // namespace
}  // namespace skelvane
