// The toolbar's button model over real settings, a box of real entities and a
// cache whose content the test sets.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "FakeServices.h"
#include "base/AppSettings.h"
#include "base/MeteoButtonState.h"
#include "ui/MeteoButtonModel.h"
#include "weather/BaseMeteoEntity.h"
#include "weather/BaseMeteoEntityBox.h"

namespace skelvane {
namespace {

using test::FakeCache;
using test::FakeSession;
using test::MemoryStore;

// Checks how the model turns the box's entities into buttons, splits them between the toolbar and
// a hidden list, and derives their states from the current entity, the cache and running
// downloads. The model tests set a capacity, call updateData and then read the lists; later
// signals from the settings, cache or session must change the buttons without another call.
// GoogleTest builds a new fixture for each test, so box, settings and cache start afresh, while
// the toolbar capacity is shared between models and outlives them.
constexpr int kNormal = MeteoButtonState::Normal;
constexpr int kSelected = MeteoButtonState::Selected;
constexpr int kDownloaded = MeteoButtonState::Downloaded;
constexpr int kDownloading = MeteoButtonState::Downloading;
constexpr int kResolution = 7;
constexpr int kUserFiles = -1;

class MeteoButtonModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings->load();
    settings->setResolution(kResolution);
    // The order of the box, not of the ids, is the order of the toolbar.
    for (int id : {1, 3, 2, 5, 7, 8, 11, 9}) addEntity(id);
  }
  // The capacity is not tied to one model, so a temporary one without services can put it back to
  // 4. Otherwise a test's last value, such as 0, would carry over into the next test of the same
  // process.
  void TearDown() override { MeteoButtonModel(box, nullptr, nullptr, nullptr).setToolbarCapacity(4); }

  void addEntity(int id, bool visible = true) {
    const QString name = QString::number(id);
    auto entity = std::make_shared<BaseMeteoEntity>(id, QStringLiteral("E") + name,
                                                    QStringLiteral("qrc:/normal/") + name,
                                                    QStringLiteral("qrc:/selected/") + name,
                                                    QStringLiteral("qrc:/disabled/") + name);
    entity->setVisible(visible);
    box->add(entity);
  }
  // The model is a QObject and can be neither copied nor moved, so this relies on the result being
  // built directly in the caller's variable.
  MeteoButtonModel model() { return MeteoButtonModel(box, settings, session, cache); }

  static QList<int> types(const QList<MeteoButton*>& buttons) {
    QList<int> ids;
    for (const MeteoButton* button : buttons) ids.append(button->type());
    return ids;
  }
  static QList<int> states(const QList<MeteoButton*>& buttons) {
    QList<int> values;
    for (const MeteoButton* button : buttons) values.append(button->state());
    return values;
  }

  // Must stay declared before the settings: members are initialised in declaration order, and the
  // settings' path is taken from this folder.
  QTemporaryDir folder;
  std::shared_ptr<AppSettings> settings =
      std::make_shared<AppSettings>(std::make_shared<MemoryStore>(), folder.filePath(QStringLiteral("s.ini")));
  std::shared_ptr<BaseMeteoEntityBox> box = std::make_shared<BaseMeteoEntityBox>(nullptr);
  std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
  std::shared_ptr<FakeCache> cache = std::make_shared<FakeCache>();
};

TEST_F(MeteoButtonModelTest, CapacitySplitsTheBoxOrderBetweenToolbarAndMore) {
  // The two expected counts add up to the eight entities in each row. Capacities 8 and 12 hide
  // nothing, 3 gives 3 and 5, and even 1 is taken as asked because seven remain behind it.
  struct Case {
    int asked;
    int onToolbar;
    int hidden;
  };
  // Eight visible entities: seven would leave one alone behind More, so six stay.
  for (const Case& c : {Case{7, 6, 2}, Case{8, 8, 0}, Case{12, 8, 0}, Case{3, 3, 5}, Case{1, 1, 7}}) {
    MeteoButtonModel buttons = model();
    buttons.setToolbarCapacity(c.asked);
    buttons.updateData();
    EXPECT_EQ(buttons.toolbarButtons().size(), c.onToolbar) << c.asked;
    EXPECT_EQ(buttons.hiddenButtons().size(), c.hidden) << c.asked;
    EXPECT_EQ(types(buttons.buttons()), (QList<int>{1, 3, 2, 5, 7, 8, 11, 9}));
    // Toolbar first, then hidden, must give back the full list, so the split loses, repeats or
    // reorders no button.
    EXPECT_EQ(types(buttons.toolbarButtons()) + types(buttons.hiddenButtons()), types(buttons.buttons()));
  }
}

TEST_F(MeteoButtonModelTest, CapacityIsSharedByEveryModel) {
  MeteoButtonModel first = model();
  MeteoButtonModel second = model();
  first.setToolbarCapacity(5);
  // This model never sets a capacity itself, so its five buttons come from the value set through
  // the first. Three of the eight stay hidden, so no lone button forces the five down.
  second.updateData();
  EXPECT_EQ(second.toolbarButtons().size(), 5);
}

TEST_F(MeteoButtonModelTest, ZeroCapacityLeavesEveryListEmptyButStillSignals) {
  MeteoButtonModel buttons = model();
  // Fills the lists first, so that finding them empty later proves that updateData cleared them.
  buttons.setToolbarCapacity(8);
  buttons.updateData();
  buttons.setToolbarCapacity(0);
  // The spies start after the capacity is set to 0 and therefore count only what updateData sends.
  QSignalSpy data(&buttons, &MeteoButtonModel::dataChanged);
  QSignalSpy toolbar(&buttons, &MeteoButtonModel::toolbarChanged);
  QSignalSpy hidden(&buttons, &MeteoButtonModel::hiddenChanged);
  buttons.updateData();
  EXPECT_TRUE(buttons.buttons().isEmpty());
  EXPECT_TRUE(buttons.toolbarButtons().isEmpty());
  EXPECT_TRUE(buttons.hiddenButtons().isEmpty());
  EXPECT_EQ(data.count() + toolbar.count() + hidden.count(), 3);
}

TEST_F(MeteoButtonModelTest, HiddenEntitiesGetButtonsOnlyWhenAsked) {
  addEntity(20, false);
  MeteoButtonModel buttons = model();
  buttons.setToolbarCapacity(20);
  buttons.updateData();
  EXPECT_FALSE(types(buttons.buttons()).contains(20));
  buttons.setExcludeInvisible(false);
  buttons.updateData();
  EXPECT_EQ(types(buttons.buttons()).last(), 20);
  EXPECT_FALSE(buttons.buttons().last()->isVisible());

  // Hiding through a button reaches the entity; the next rebuild leaves it out.
  QSignalSpy visible(buttons.buttons().first(), &MeteoButton::visibleChanged);
  buttons.buttons().first()->setVisible(false);
  // Repeating the same value is no change, hence the single signal counted below.
  buttons.buttons().first()->setVisible(false);
  EXPECT_EQ(visible.count(), 1);
  EXPECT_FALSE(box->at(0)->isVisible());
  buttons.setExcludeInvisible(true);
  buttons.updateData();
  // Entity 20 drops out along with entity 1, since it was never made visible.
  EXPECT_EQ(types(buttons.buttons()), (QList<int>{3, 2, 5, 7, 8, 11, 9}));
}

TEST_F(MeteoButtonModelTest, StatesFollowTheCurrentEntityAndTheCacheOfTheActiveResolution) {
  // Keys pair an entity with a resolution. Entity 1 has a file for the active resolution but is
  // also current, and Selected wins over Downloaded. The files for 5 and 7 sit under -1 and 8
  // instead of 7, so both buttons stay Normal.
  cache->paths.insert({1, kResolution}, QStringLiteral("/wind.grb2"));
  cache->paths.insert({5, kUserFiles}, QStringLiteral("/temperature.grb2"));
  cache->paths.insert({7, kResolution + 1}, QStringLiteral("/wave-elsewhere.grb2"));
  settings->setMeteoEntity(1);
  MeteoButtonModel buttons = model();
  buttons.setToolbarCapacity(8);
  buttons.updateData();
  // Wind, pressure, precipitation, temperature, wave, SST, currents, tidal.
  EXPECT_EQ(states(buttons.buttons()),
            (QList<int>{kSelected, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal}));

  // The cache is asked through the weather cache's own rule (the fake: its keys).
  Q_EMIT cache->updated();
  EXPECT_EQ(buttons.buttons().at(3)->state(), kNormal);
  cache->paths.insert({5, kResolution}, QStringLiteral("/temperature.grb2"));
  Q_EMIT cache->updated();
  EXPECT_EQ(buttons.buttons().at(3)->state(), kDownloaded);

  // Switching from wind to pressure: wind falls back to Downloaded.
  MeteoButton* wind = buttons.buttons().at(0);
  QSignalSpy image(wind, &MeteoButton::imageChanged);
  QSignalSpy title(wind, &MeteoButton::titleChanged);
  EXPECT_EQ(wind->image(), QStringLiteral("qrc:/selected/1"));
  settings->setMeteoEntity(3);
  // The same button object is updated in place, so the pointer and its spies stay usable across a
  // change of the current entity.
  EXPECT_EQ(wind->state(), kDownloaded);
  EXPECT_EQ(wind->image(), QStringLiteral("qrc:/normal/1"));
  EXPECT_EQ(wind->baseImage(), QStringLiteral("qrc:/normal/1"));
  EXPECT_EQ(image.count(), 1);
  EXPECT_EQ(title.count(), 0);
  EXPECT_EQ(buttons.buttons().at(1)->state(), kSelected);

  // Without a wind file of the active resolution it is plain Normal.
  cache->paths.remove({1, kResolution});
  Q_EMIT session->accountUpdated();
  EXPECT_EQ(wind->state(), kNormal);
}

TEST_F(MeteoButtonModelTest, AResolutionChangeRebuildsTheButtons) {
  cache->paths.insert({7, kResolution + 1}, QStringLiteral("/wave.grb2"));
  MeteoButtonModel buttons = model();
  buttons.setToolbarCapacity(8);
  buttons.updateData();
  QSignalSpy rebuilt(&buttons, &MeteoButtonModel::dataChanged);
  EXPECT_EQ(buttons.buttons().at(4)->state(), kNormal);
  settings->setResolution(kResolution + 1);
  // Setting the resolution alone caused the rebuild. The button is fetched again afterwards
  // instead of being kept from before.
  EXPECT_EQ(rebuilt.count(), 1);
  EXPECT_EQ(buttons.buttons().at(4)->state(), kDownloaded);
}

TEST_F(MeteoButtonModelTest, DownloadProgressAndRollback) {
  MeteoButtonModel buttons = model();
  buttons.setToolbarCapacity(8);
  buttons.updateData();
  MeteoButton* temperature = buttons.buttons().at(3);
  ASSERT_EQ(temperature->type(), 5);

  QSignalSpy progress(temperature, &MeteoButton::downloadingProgressChanged);
  buttons.updateDownloadingState(5, 0.4);
  EXPECT_EQ(temperature->state(), kDownloading);
  EXPECT_DOUBLE_EQ(temperature->downloadingProgress(), 0.4);
  buttons.updateDownloadingState(5, 0.4);
  EXPECT_EQ(progress.count(), 1);

  // A download of unknown size and reports beyond the ends stay in 0..1.
  for (double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -2.0}) {
    // Infinity reads as 0 like NaN, not as a full bar, whereas the finite 7.0 below is cut to 1.
    buttons.updateDownloadingState(5, odd);
    EXPECT_EQ(temperature->downloadingProgress(), 0.0) << odd;
  }
  buttons.updateDownloadingState(5, 7.0);
  EXPECT_EQ(temperature->downloadingProgress(), 1.0);

  buttons.rollbackDownloadingState(5);
  EXPECT_EQ(temperature->state(), kNormal);
  EXPECT_EQ(temperature->downloadingProgress(), 0.0);

  // A failed download of an entity that is already at hand leaves it usable.
  cache->paths.insert({5, kResolution}, QStringLiteral("/temperature.grb2"));
  // No signal followed the cache change, so the button was still Normal before this download.
  // Ending as Downloaded shows that the rollback result follows the cache, not the state shown
  // earlier.
  buttons.updateDownloadingState(5, 0.5);
  buttons.rollbackDownloadingState(5);
  EXPECT_EQ(temperature->state(), kDownloaded);

  // Entities without a button are ignored.
  buttons.updateDownloadingState(19, 0.5);
  buttons.rollbackDownloadingState(19);
  EXPECT_EQ(states(buttons.buttons()).count(kDownloading), 0);

  // The next recomputation ends a download's state whatever it was.
  buttons.updateDownloadingState(2, 0.5);
  Q_EMIT cache->updated();
  EXPECT_EQ(buttons.buttons().at(2)->state(), kNormal);
}

TEST_F(MeteoButtonModelTest, MissingServicesLeaveTheirRuleOut) {
  cache->paths.insert({1, kResolution}, QStringLiteral("/wind.grb2"));
  settings->setMeteoEntity(3);
  // Without settings there is neither a current entity nor an active resolution, so even the
  // cached wind file leaves its button Normal.
  MeteoButtonModel noSettings(box, nullptr, nullptr, cache);
  noSettings.setToolbarCapacity(8);
  noSettings.updateData();
  EXPECT_EQ(states(noSettings.buttons()).count(kNormal), 8);

  MeteoButtonModel noCache(box, settings, nullptr, nullptr);
  // No capacity is set here: the 8 set through the previous model still applies. Entity 3 is
  // second in the box, hence Selected in second place.
  noCache.updateData();
  EXPECT_EQ(states(noCache.buttons()), (QList<int>{kNormal, kSelected, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal}));

  MeteoButtonModel noBox(nullptr, settings, session, cache);
  noBox.setToolbarCapacity(8);
  noBox.updateData();
  EXPECT_TRUE(noBox.buttons().isEmpty());
}

TEST_F(MeteoButtonModelTest, AButtonWithoutEntityReadsEmpty) {
  MeteoButton button;
  EXPECT_EQ(button.type(), 0);
  EXPECT_FALSE(button.isVisible());
  EXPECT_TRUE(button.image().isEmpty());
  EXPECT_TRUE(button.titleMeteo().isEmpty());
  // With no entity to hold the flag, the call has no effect and the button still reads as
  // invisible.
  button.setVisible(true);
  EXPECT_FALSE(button.isVisible());
}

}  // namespace
}  // namespace skelvane
