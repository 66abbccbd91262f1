// The account and forecast pages in a real window against
// skelvane-local-service: typed credentials, real clicks, the service's
// answer and its catalogue on the page.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "LocalServiceFixture.h"
#include "ShellTestEnvironment.h"
#include "base/ServiceRegistry.h"
#include "shell/QmlRegistration.h"

namespace skelvane {
namespace {

// UI_QML_DIR is joined to the path by the preprocessor's string pasting, so the build has to
// define it as a string literal.
const QString kPage = QStringLiteral(UI_QML_DIR "/controls/settings/app/AccountSettingsControl.qml");
const QString kForecastPage = QStringLiteral(UI_QML_DIR "/controls/settings/app/ForecastSettingsControl.qml");

// Each test gets its own window with the page loaded. The view owns the page's root item, so
// `page` holds good only until the view's source changes.
class AccountPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::defaultService();
    view = std::make_unique<QQuickView>();
    // The root item takes the window's size, so scene positions can be used as window positions in
    // click().
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(520, 420);
    view->setSource(QUrl::fromLocalFile(kPage));
    // A local file loads at once, so the status is final here. A failed assertion in SetUp() keeps
    // the test body from running with a null `page`.
    ASSERT_EQ(view->status(), QQuickView::Ready) << view->errors().value(0).toString().toStdString();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    page = view->rootObject();
  }

  // Searches by objectName and gives null when nothing matches. click() checks for that; callers
  // that read a property straight away rely on the item being there.
  QQuickItem* child(const char* name) const { return page->findChild<QQuickItem*>(QString::fromLatin1(name)); }
  QObject* dialog() const { return page->property("errorDialog").value<QObject*>(); }
  bool logged() const { return page->property("isLogged").toBool(); }

  void click(QQuickItem* item) {
    // A failed ASSERT leaves just this helper: the test is marked as failed but goes on with its
    // next line.
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible());
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  }
  // Types into an input as a user does: click into it, clear it, type.
  void type(const char* input, const QString& text) {
    QQuickItem* field = child(input);
    click(field);
    // Select all and delete, so text from an earlier step does not stay in front of the new one.
    // With an empty `text` this is all that happens, which is how a test empties a field.
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    for (const QChar character : text) QTest::keyClick(view.get(), character.toLatin1());
    // Catches keys that the field refused or that never reached it.
    EXPECT_EQ(field->property("text").toString(), text);
  }
  void expectError(const QString& text) {
    // The dialog may open only after the service has answered, hence the wait.
    ASSERT_TRUE(test::waitUntil([this]() { return dialog()->property("visible").toBool(); }));
    EXPECT_EQ(dialog()->property("text").toString(), text);
    // Closed again so that the next expectError() waits for a new dialog and does not take this
    // one for it.
    QMetaObject::invokeMethod(dialog(), "close");
  }

  std::unique_ptr<QQuickView> view;
  QQuickItem* page = nullptr;
};

// The three attempts go one step further each time: no login, a login without a password, then
// both with a password the service refuses. The typed login has to survive the refusal.
TEST_F(AccountPageTest, EmptyFieldsAndAWrongPasswordShowTheirTexts) {
  ASSERT_FALSE(logged());
  type("loginInput", QString());
  click(child("loginButton"));
  expectError(QStringLiteral("Login is empty!"));
  type("loginInput", QString::fromLatin1(test::kLogin));
  click(child("loginButton"));
  expectError(QStringLiteral("Password is empty!"));
  type("passwordInput", QStringLiteral("wrong-password"));
  click(child("loginButton"));
  expectError(QStringLiteral("Invalid email/password"));
  EXPECT_FALSE(logged());
  EXPECT_TRUE(child("loginForm")->isVisible());
  EXPECT_EQ(child("loginInput")->property("text").toString(), QString::fromLatin1(test::kLogin));
}

TEST_F(AccountPageTest, LogInWithEnterThenOutAndTheStoredPasswordStaysInTheStore) {
  type("loginInput", QString::fromLatin1(test::kLogin));
  type("passwordInput", QString::fromLatin1(test::kPassword));
  // The key goes to the focused item, which is the password input because type() clicked it last;
  // the button is not used.
  QTest::keyClick(view.get(), Qt::Key_Return);
  ASSERT_TRUE(test::waitUntil([this]() { return logged(); }));
  EXPECT_TRUE(child("loggedForm")->isVisible());
  EXPECT_FALSE(child("loginForm")->isVisible());
  EXPECT_EQ(child("loggedLogin")->property("text").toString(), QString::fromLatin1(test::kLogin));
  const auto settings = ServiceRegistry::instance().appSettings();
  EXPECT_TRUE(settings->isLoggedIn());
  EXPECT_EQ(settings->password(), QString::fromLatin1(test::kPassword));

  // A page made afresh shows the account, but never the stored password.
  view->setSource(QUrl());
  view->setSource(QUrl::fromLocalFile(kPage));
  // The old root went away with the cleared source, so the pointer has to be fetched anew before
  // logged() or child() can be used.
  page = view->rootObject();
  // Asserted without a wait: the new page has to know the account from the moment it is loaded.
  ASSERT_TRUE(logged());
  EXPECT_EQ(page->property("passwordInput").value<QObject*>()->property("text").toString(), QString());
  EXPECT_EQ(page->property("accountModel").value<QObject*>()->property("password").toString(), QString());

  // Gives the event loop time to lay out the new page before click() works out where the button's
  // middle is.
  QTest::qWait(50);
  click(child("logoutButton"));
  ASSERT_TRUE(test::waitUntil([this]() { return !logged(); }));
  // Waited for on its own, since the form may appear later than the change of isLogged.
  ASSERT_TRUE(test::waitUntil([this]() { return child("loginForm")->isVisible(); }));
  EXPECT_EQ(child("loginInput")->property("text").toString(), QString::fromLatin1(test::kLogin));
  EXPECT_EQ(child("passwordInput")->property("text").toString(), QString());
  // The session returned to the configured default account; the account stays stored.
  ASSERT_TRUE(test::waitUntil([&settings]() { return !settings->isLoggedIn(); }));
  // Logging out clears the logged-in state but not the name, which is why the login field above
  // was still filled in.
  EXPECT_EQ(settings->login(), QString::fromLatin1(test::kLogin));
}

// The forecast page over the local service's catalogue: resource 1 steps
// every 3 hours for 240 hours, resource 2 every 6 hours for 180 hours.
class ForecastPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::defaultService();
    settings = ServiceRegistry::instance().appSettings();
    const auto session = ServiceRegistry::instance().dataServiceSession();
    session->login(QString::fromLatin1(test::kLogin), QString::fromLatin1(test::kPassword));
    // The catalogue arrives after the login call has returned. Entry 2 is the one the test picks
    // later, so the page is not opened before it is there.
    ASSERT_TRUE(test::waitUntil([&session]() { return session->entryById(2) != nullptr; }));
    // Set before open(), so the page starts on resource 1 whatever was in use before.
    settings->setResolution(1);
    open();
  }
  // Also called in the middle of a test to build the page again from the stored settings. The old
  // view is destroyed then, and item pointers taken from it must not be used any more.
  void open() {
    view = std::make_unique<QQuickView>();
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(700, 520);
    view->setSource(QUrl::fromLocalFile(kForecastPage));
    ASSERT_EQ(view->status(), QQuickView::Ready) << view->errors().value(0).toString().toStdString();
    page = view->rootObject();
    page->setProperty("loaderHeight", 520);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QTest::qWait(100);
  }
  QQuickItem* child(const char* name) const { return page->findChild<QQuickItem*>(QString::fromLatin1(name)); }
  QObject* forecast() const { return page->property("forecast").value<QObject*>(); }
  // `at` is in the item's own coordinates. The short wait afterwards lets the page act on the
  // click before the test reads the settings.
  void clickAt(QQuickItem* item, QPointF at) {
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, item->mapToScene(at).toPoint());
    QTest::qWait(50);
  }
  // The captions of the step selector's rows.
  QStringList steps() const {
    // Evaluated in the page's own context, where the name `steps` can be resolved. The captions
    // travel as one string joined with a bar; an empty model therefore gives a list with one empty
    // string, not an empty list.
    QQmlExpression rows(qmlContext(page), page,
                        QStringLiteral("(function() { var all = []; for (var i = 0; i < steps.count; ++i) "
                                       "all.push(steps.get(i).captionData); return all.join(\"|\") })()"));
    return rows.evaluate().toString().split(QLatin1Char('|'));
  }
  // The picker's tile of a resource, once the picker has been filled
  // (searched through the item tree: list delegates are not QObject children).
  static QQuickItem* tileIn(QQuickItem* item, int resourceId) {
    // An item without this property gives a null object here, and the search goes on among its
    // children.
    auto* element = item->property("resourceElement").value<QObject*>();
    if (element && element->property("tag").toInt() == resourceId && item->isVisible()) return item;
    for (QQuickItem* below : item->childItems())
      if (QQuickItem* found = tileIn(below, resourceId)) return found;
    return nullptr;
  }
  QQuickItem* tileOf(int resourceId) const { return tileIn(child("resourcePicker"), resourceId); }

  std::shared_ptr<IAppSettings> settings;
  std::unique_ptr<QQuickView> view;
  QQuickItem* page = nullptr;
};

TEST_F(ForecastPageTest, StepAndSpanOfEachResourceAreChosenAndStored) {
  EXPECT_EQ(child("selectedResource")->property("resourceElement").value<QObject*>()->property("tag").toInt(), 1);
  EXPECT_EQ(steps(), QStringList({"3 hours", "6 hours"}));
  // With nothing chosen yet the selector stands at 6 hours although 3 is offered, and the span at
  // its maximum.
  EXPECT_EQ(child("stepSelector")->property("selectedValue").toInt(), 6);
  EXPECT_EQ(settings->forecastStep(1), 6);
  EXPECT_EQ(settings->forecastDuration(1), 240);
  QQuickItem* slider = child("durationSlider");
  EXPECT_EQ(slider->property("to").toInt(), 240);
  EXPECT_EQ(slider->property("captionText").toString(), QStringLiteral("240 hours"));

  QQuickItem* selector = child("stepSelector");
  // A quarter of the width falls in the first of the two steps, 3 hours.
  clickAt(selector, QPointF(selector->width() / 4, selector->height() * 3 / 4));
  EXPECT_EQ(settings->forecastStep(1), 3);
  const double handle = slider->property("handleSize").toDouble();
  // The handle's middle travels from half a handle to the width less half a handle. With a width
  // of 420 and a handle of 20, a quarter of that way is 10 + 100 = 110, which is 60 of 240 hours.
  clickAt(slider, QPointF(handle / 2 + (slider->width() - handle) / 4, slider->height() * 3 / 4));
  EXPECT_EQ(settings->forecastDuration(1), 60);
  EXPECT_EQ(slider->property("captionText").toString(), QStringLiteral("60 hours"));

  // Another resource from the picker brings its own step list and span.
  clickAt(child("selectedResource"), QPointF(40, 10));
  // The tile can exist while the picker is still low, so its height is awaited as well.
  ASSERT_TRUE(test::waitUntil([this]() { return tileOf(2) != nullptr && child("resourcePicker")->height() > 100; }));
  // Time for the picker to come to rest: the tile's position is worked out once, and a tile still
  // moving would be missed.
  QTest::qWait(900);
  QQuickItem* tile = tileOf(2);
  clickAt(tile, QPointF(tile->width() / 2, tile->height() / 2));
  EXPECT_EQ(forecast()->property("activeResolution").toInt(), 2);
  EXPECT_EQ(steps(), QStringList({"6 hours"}));
  EXPECT_EQ(slider->property("to").toInt(), 180);
  EXPECT_EQ(settings->forecastStep(2), 6);
  EXPECT_EQ(settings->forecastDuration(2), 180);
  ASSERT_TRUE(test::waitUntil([this]() { return child("resourcePicker")->height() == 0; }));

  // A page made again shows the stored values of the resource in use.
  open();
  // Both values are the ones set for resource 1. Picking resource 2 changed what the old page
  // showed and stored that resource's step and span, but the resource in use stayed 1. The items
  // are looked up anew because open() replaced the window.
  EXPECT_EQ(child("stepSelector")->property("selectedValue").toInt(), 3);
  EXPECT_EQ(child("durationSlider")->property("value").toInt(), 60);
}

}  // namespace
}  // namespace skelvane

int main(int argc, char** argv) {
  // Comes before the application object, so that nothing set up with it sees the real user
  // folders.
  skelvane::test::isolateUserFolders();
  QGuiApplication application(argc, argv);
  // The QML types have to be registered before a test loads a page that imports them.
  skelvane::registerBaseTypes();
  skelvane::registerControllerTypes();
  skelvane::registerViewTypes();
  skelvane::registerModelTypes();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
