/*
 * Checks which file an entity box is read from, what a visibility change writes and how odd input
 * is read. A fixture test points SKELVANE_DATA_DIR at its own temporary folder, writes a data file
 * or a user's copy if it needs one, and only then creates a box, which reads as it is created. A
 * second box stands for the next start of the program. The user's copy is found through a static
 * path and not through the fixture's folder, so it is removed before and after each fixture test.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "ShellTestEnvironment.h"
#include "weather/BaseMeteoEntity.h"
#include "weather/BaseMeteoEntityBox.h"
#include "weather/JsonMeteoBoxSerializer.h"

namespace skelvane {
namespace {

using test::readFile;
using test::writeFile;

// Every test has a data folder of its own.
class MeteoEntityBoxTest : public ::testing::Test {
 protected:
  // The variable must be set before a test calls box(). A user's copy left by an interrupted run
  // would win over the data file a test writes, so it is removed here as well as in TearDown.
  void SetUp() override {
    qputenv("SKELVANE_DATA_DIR", folder.path().toUtf8());
    QFile::remove(userFile());
  }
  void TearDown() override {
    qunsetenv("SKELVANE_DATA_DIR");
    QFile::remove(userFile());
  }
  // The copy shipped in the application data folder.
  QString dataFile() const { return folder.filePath(QStringLiteral("meteoentities.json")); }
  // The user's own copy, under the per-user data root.
  static QString userFile() { return BaseMeteoEntityBox::userFile(); }
  // A new factory and box at each call, so a second call reads the files again.
  std::shared_ptr<IMeteoEntityBox> box() { return MeteoEntityBoxFactory().create(); }
  // Keeps the box's order, so comparing the result checks the order of the entities as well as
  // their presence.
  static QList<int> ids(const IMeteoEntityBox& box) {
    QList<int> result;
    for (int i = 0; i < box.count(); ++i) result << box.at(i)->id();
    return result;
  }
  QTemporaryDir folder;
};

TEST_F(MeteoEntityBoxTest, WithoutADataFileTheShippedDefaultServes) {
  const auto entities = box();
  // This is the order of display, not of ids: 11 stands between 7 and 8, and 13, 14 and 15 are
  // absent.
  EXPECT_EQ(ids(*entities), QList<int>({1, 2, 3, 4, 5, 6, 7, 11, 8, 12, 19, 16, 20, 18, 17, 9, 10}));
  // Runs parallel to the ids above: index 7 is id 11, "Currents".
  const QStringList titles = {"Wind", "Precip", "Press", "Combo", "Temp", "WWave", "Wave", "Currents", "SST",
                              "Salinity", "Cloud", "Ice", "Visibility", "DewPt", "Humidity", "Tidal", "NexRad"};
  for (int i = 0; i < entities->count(); ++i) {
    EXPECT_EQ(entities->at(i)->title(), titles.at(i));
    EXPECT_TRUE(entities->at(i)->isVisible());
    EXPECT_TRUE(entities->at(i)->description().isEmpty());
  }
  // Index 4 is id 5, "Temp". Its selected and disabled states share one picture.
  EXPECT_EQ(entities->at(4)->normalImage(), QStringLiteral("qrc:/assets/toolbar/normal/air-temp@2x.png"));
  EXPECT_EQ(entities->at(4)->selectedImage(), QStringLiteral("qrc:/assets/toolbar/disabled/air-temp@2x.png"));
  EXPECT_EQ(entities->at(4)->disabledImage(), QStringLiteral("qrc:/assets/toolbar/disabled/air-temp@2x.png"));
  // Falling back to the default must not leave a copy of it on disk.
  EXPECT_FALSE(QFile::exists(dataFile()));
  EXPECT_FALSE(QFile::exists(userFile()));
}

TEST_F(MeteoEntityBoxTest, AVisibilityChangeRewritesTheWholeFileOnce) {
  const auto entities = box();
  // Index 2 holds id 3. The file keeps the box's order, so the same index finds it in the array
  // below.
  entities->at(2)->setVisible(false);
  const QByteArray written = readFile(userFile());
  const QJsonArray array = QJsonDocument::fromJson(written).object().value(QStringLiteral("entities")).toArray();
  ASSERT_EQ(array.size(), 17);
  EXPECT_EQ(array.at(2).toObject().value(QStringLiteral("id")).toInt(), 3);
  EXPECT_FALSE(array.at(2).toObject().value(QStringLiteral("visible")).toBool());
  EXPECT_TRUE(array.at(1).toObject().value(QStringLiteral("visible")).toBool());
  // Indented, members in alphabetical order, every member present.
  EXPECT_TRUE(written.contains("    \"entities\": [\n        {\n            \"description\": \"\",\n"
                               "            \"id\": 1,\n            \"images\": {\n"
                               "                \"disabled\": \"qrc:/assets/toolbar/disabled/wind@2x.png\",\n"));

  // The entity is hidden already, so setting false again changes nothing. With the file removed
  // first, any write would show.
  QFile::remove(userFile());
  entities->at(2)->setVisible(false);
  EXPECT_FALSE(QFile::exists(userFile()));

  // The next start reads the data file.
  entities->at(2)->setVisible(true);
  // Each write holds the whole box, so the last one carries both changes: id 1 hidden and id 3
  // visible again.
  entities->at(0)->setVisible(false);
  const auto reloaded = box();
  EXPECT_FALSE(reloaded->at(0)->isVisible());
  EXPECT_TRUE(reloaded->at(2)->isVisible());
  // The application data folder is never written: it may be read-only or
  // shared by every user once installed.
  EXPECT_FALSE(QFile::exists(dataFile()));
}

TEST_F(MeteoEntityBoxTest, TheUsersCopyComesBeforeTheDataFoldersAndTheDefault) {
  writeFile(dataFile(), R"({"entities": [{"id": 1, "title": "Wind", "visible": true},
                                         {"id": 3, "title": "Press", "visible": true}]})");
  const QByteArray shipped = readFile(dataFile());
  auto entities = box();
  ASSERT_EQ(ids(*entities), QList<int>({1, 3}));
  // The box was read from the data folder, yet the change goes to the user's copy, which the next
  // box reads first.
  entities->at(1)->setVisible(false);
  EXPECT_EQ(readFile(dataFile()), shipped);
  EXPECT_FALSE(box()->at(1)->isVisible());

  // A broken copy of the user's falls back to the data folder's.
  writeFile(userFile(), "not JSON");
  EXPECT_TRUE(box()->at(1)->isVisible());
}

TEST_F(MeteoEntityBoxTest, ReadingToleratesOddMembers) {
  writeFile(dataFile(), R"({"entities": [
      {"title": "no id"},
      {"id": "5", "title": "id as text"},
      {"id": 7, "title": "Wave", "visible": "true", "images": "not an object"},
      {"id": 1, "title": 3, "description": "d", "visible": true,
       "images": {"normal": "qrc:/n.png", "selected": "file:///etc/passwd", "disabled": "http://example.org/x.png"}}
  ]})");
  const auto entities = box();
  // An entry needs a numeric id: a missing one and the text "5" both drop the entry. The rest keep
  // the file's order, 7 before 1.
  ASSERT_EQ(ids(*entities), QList<int>({7, 1}));
  // The text "true" is no boolean and reads as false.
  EXPECT_FALSE(entities->at(0)->isVisible());
  EXPECT_TRUE(entities->at(0)->normalImage().isEmpty());
  // A title of the wrong type becomes empty, but the entry stays.
  EXPECT_EQ(entities->at(1)->title(), QString());
  EXPECT_EQ(entities->at(1)->description(), QStringLiteral("d"));
  EXPECT_EQ(entities->at(1)->normalImage(), QStringLiteral("qrc:/n.png"));
  // Pictures from outside the program's own data are not shown.
  EXPECT_TRUE(entities->at(1)->selectedImage().isEmpty());
  EXPECT_TRUE(entities->at(1)->disabledImage().isEmpty());
}

TEST_F(MeteoEntityBoxTest, PicturesInsideTheDataFolderAreAccepted) {
  writeFile(folder.filePath(QStringLiteral("pictures/wind.png")), "png");
  const QString inside = QUrl::fromLocalFile(folder.filePath(QStringLiteral("pictures/wind.png"))).toString();
  EXPECT_EQ(JsonMeteoBoxSerializer::acceptedImageUrl(inside), inside);
  // The path starts with the data folder, but its two steps up from pictures lead to that folder's
  // parent. Comparing only the start of the text would accept it.
  const QString escaping = QUrl::fromLocalFile(folder.filePath(QStringLiteral("pictures/../../x.png"))).toString();
  EXPECT_TRUE(JsonMeteoBoxSerializer::acceptedImageUrl(escaping).isEmpty());
}

TEST_F(MeteoEntityBoxTest, AnEmptyObjectGivesAnEmptyBoxButTextThatIsNoJsonFallsBack) {
  // Valid JSON without entities is an answer of its own: the box is empty and the default of 17 is
  // not used.
  writeFile(dataFile(), "{}");
  EXPECT_EQ(box()->count(), 0);
  writeFile(dataFile(), "this is not JSON");
  EXPECT_EQ(box()->count(), 17);
  // JSON cut short counts as no JSON: the id already readable in it is not kept.
  writeFile(dataFile(), R"({"entities": [{"id": 1, )");
  EXPECT_EQ(box()->count(), 17);
}

TEST_F(MeteoEntityBoxTest, AtAndMoveCheckTheirIndexes) {
  auto entities = std::make_shared<BaseMeteoEntityBox>(nullptr);
  // Without a serializer there is nothing to load, but the box can still be filled by hand.
  EXPECT_FALSE(entities->load());
  for (int id : {1, 2, 3})
    entities->add(std::make_shared<BaseMeteoEntity>(id, QString::number(id), QString(), QString(), QString()));
  // Three entities give the indexes 0 to 2; at() returns null on either side of them.
  EXPECT_FALSE(entities->at(-1));
  EXPECT_FALSE(entities->at(3));
  EXPECT_FALSE(entities->move(0, 3));
  EXPECT_FALSE(entities->move(-1, 0));
  EXPECT_EQ(ids(*entities), QList<int>({1, 2, 3}));
  // The entity is taken out and put back at its final position: 1, 2, 3 becomes 2, 3, 1.
  EXPECT_TRUE(entities->move(0, 2));
  EXPECT_EQ(ids(*entities), QList<int>({2, 3, 1}));
  // Without a serializer a visibility change writes nothing.
  entities->at(0)->setVisible(true);
  EXPECT_FALSE(QFile::exists(userFile()));
}

TEST_F(MeteoEntityBoxTest, AReleasedBoxIsNotKeptAliveByItsEntities) {
  std::shared_ptr<IMeteoEntity> kept;
  {
    const auto entities = box();
    kept = entities->at(0);
  }
  // The box is gone by now and only the entity lives on. The default shows every entity, so this
  // is a real change, which a living box would have written.
  kept->setVisible(false);
  EXPECT_FALSE(QFile::exists(userFile()));
}

TEST(MeteoEntityTest, MeteogramEntities) {
  for (int id = 0; id <= 21; ++id) {
    const BaseMeteoEntity entity(id, QString(), QString(), QString(), QString());
    // The combined entities 4 and 6 are not among them, though 1, 2, 3 and 7 are.
    const bool expected = id == 1 || id == 2 || id == 3 || id == 5 || id == 7 || id == 8;
    EXPECT_EQ(entity.isMeteogramEntity(), expected) << id;
  }
}

}  // namespace
}  // namespace skelvane
