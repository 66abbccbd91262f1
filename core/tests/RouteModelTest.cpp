/*
 * Checks the route model through its public interface: points, routes and collections are made by
 * the factories of CoreFactoryRegistry, changed, and read back. The point tree takes up most of
 * the tests. A parent owns its children while a child refers to its parent weakly, and AddChild
 * and SetParent have to keep both directions in step, refuse cycles and leave the tree untouched
 * when they refuse or throw. Two tests watch a point through a weak_ptr, so that a reference left
 * behind anywhere shows up as a point that has not expired.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CoreFactoryRegistry.h"
#include "core/RoutePoint.h"
#include "core/tests/RasterFixture.h"

namespace zarvo::core::test {
namespace {

std::shared_ptr<IRoutePoint> MakePoint(double latitude = 0.0, double longitude = 0.0) {
  return CoreFactoryRegistry::Instance().GetRoutePointFactory()->Create(latitude, longitude);
}

// Collects the children in list order as raw pointers, so one comparison checks identity, order
// and count. The pointers keep nothing alive: compare them while the test still holds the points.
std::vector<IRoutePoint*> ChildrenOf(const IRoutePoint& point) {
  std::vector<IRoutePoint*> children;
  for (std::int32_t i = 0; i < point.ChildCount(); ++i) {
    children.push_back(point.Child(i).get());
  }
  return children;
}

// A course is stored as given, without wrapping into 0 to 360 (9999 stays 9999), and is 0 when
// left out.
TEST(RoutePointFactory, MakesPointsWithTheirStartingValues) {
  auto factory = CoreFactoryRegistry::Instance().GetRoutePointFactory();
  const struct {
    std::shared_ptr<IRoutePoint> point;
    double latitude, longitude, course;
  } cases[] = {
      {factory->Create(10, 20, 45), 10, 20, 45},
      {factory->CreateWithCourse(-5.5, 170.25, 9999), -5.5, 170.25, 9999},
      {factory->Create(10, 20), 10, 20, 0},
      {factory->Create(), 0, 0, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.point);
    EXPECT_EQ(c.point->Latitude(), c.latitude);
    EXPECT_EQ(c.point->Longitude(), c.longitude);
    EXPECT_EQ(c.point->Course(), c.course);
    EXPECT_EQ(c.point->Time(), 0);
    EXPECT_EQ(c.point->Type(), 1);
    EXPECT_EQ(c.point->LegIndex(), 0);
    EXPECT_EQ(c.point->FirstCounter(), 0);
    EXPECT_EQ(c.point->SecondCounter(), 0);
    EXPECT_EQ(c.point->Parent(), nullptr);
    EXPECT_EQ(c.point->ChildCount(), 0);
  }
}

// Both spellings of each add method feed the same counter: 5 and then -2 give 3. The sum 2^40 + 1
// fails if the second counter is ever narrowed to 32 bits.
TEST(RoutePoint, KeepsItsFieldsAndCounters) {
  auto point = MakePoint();
  point->SetPosition(1.5, -2.5);
  point->SetCourse(270);
  point->SetTime(1700000000123LL);
  point->SetType(3);
  point->SetLegIndex(-7);
  point->AddToFirstCounter(5);
  point->AddFirstCounter(-2);
  point->AddToSecondCounter(1LL << 40);
  point->AddSecondCounter(1);
  EXPECT_EQ(point->Latitude(), 1.5);
  EXPECT_EQ(point->Longitude(), -2.5);
  EXPECT_EQ(point->Course(), 270);
  EXPECT_EQ(point->Time(), 1700000000123LL);
  EXPECT_EQ(point->Type(), 3);
  EXPECT_EQ(point->LegIndex(), -7);
  EXPECT_EQ(point->FirstCounter(), 3);
  EXPECT_EQ(point->SecondCounter(), (1LL << 40) + 1);
}

// With two entries, -1 and 2 are the nearest indexes outside the list, and both must answer null
// instead of throwing.
TEST(RouteLists, GetAnswersOnlyIndexesInsideTheList) {
  const auto& registry = CoreFactoryRegistry::Instance();
  auto route = registry.GetRouteFactory()->Create();
  auto collection = registry.GetRouteCollectionFactory()->Create();
  auto first = MakePoint(1, 1);
  auto last = MakePoint(2, 2);
  route->Add(first);
  route->Add(last);
  collection->Add(route);

  EXPECT_EQ(route->Count(), 2);
  EXPECT_EQ(route->Get(-1), nullptr);
  EXPECT_EQ(route->Get(2), nullptr);
  EXPECT_EQ(route->Get(1), last);
  EXPECT_EQ(route->Get(0), first);
  EXPECT_EQ(collection->Count(), 1);
  EXPECT_EQ(collection->Get(-1), nullptr);
  EXPECT_EQ(collection->Get(1), nullptr);
  EXPECT_EQ(collection->Get(0), route);

  collection->Clear();
  route->Clear();
  EXPECT_EQ(route->Count(), 0);
  EXPECT_EQ(route->Get(0), nullptr);
  EXPECT_EQ(collection->Count(), 0);
}

TEST(RouteFactories, WriteTheirLogLines) {
  TempDir dir;
  // Declared after dir because its file lies in that folder: destruction runs in reverse, so the
  // variable is unset before the folder is removed.
  LogCapture log(dir);
  const auto& registry = CoreFactoryRegistry::Instance();
  registry.GetRouteFactory()->Create();
  registry.GetRouteCollectionFactory()->Create();
  registry.GetRoutePointFactory()->Create();
  EXPECT_EQ(log.Count("RouteFactory::Create enter \n"), 1);
  EXPECT_EQ(log.Count("RouteCollectionFactory::Create enter \n"), 1);
  EXPECT_EQ(log.Count("RoutePointFactory"), 0);
}

TEST(RoutePointTree, AddingAPointMovesItFromItsFormerParent) {
  auto p = MakePoint();
  auto q = MakePoint();
  auto a = MakePoint();
  auto b = MakePoint();
  EXPECT_TRUE(p->AddChild(a));
  EXPECT_TRUE(p->AddChild(b));
  EXPECT_EQ(a->Parent(), p);

  // No RemoveChild comes first: AddChild itself has to take the point out of its former parent's
  // list, or two parents would own it.
  EXPECT_TRUE(q->AddChild(a));
  EXPECT_EQ(a->Parent(), q);
  EXPECT_EQ(ChildrenOf(*p), std::vector<IRoutePoint*>{b.get()});
  EXPECT_EQ(ChildrenOf(*q), std::vector<IRoutePoint*>{a.get()});

  // Added again to its own parent, a point moves to the end.
  EXPECT_TRUE(q->AddChild(b));
  // The list of q goes from a, b to b, a; a second entry for the same point would be an error.
  EXPECT_TRUE(q->AddChild(a));
  EXPECT_EQ(ChildrenOf(*q), (std::vector<IRoutePoint*>{b.get(), a.get()}));

  q->RemoveChild(p);  // not a child: nothing changes
  q->RemoveChild(b);
  EXPECT_EQ(ChildrenOf(*q), std::vector<IRoutePoint*>{a.get()});
}

// ClearChildren empties only the parent's list, so the child still names a parent that no longer
// lists it. AddChild on another point must cope with that one-sided link.
TEST(RoutePointTree, ClearedChildrenKeepTheirParentLink) {
  auto p = MakePoint();
  auto q = MakePoint();
  auto child = MakePoint();
  p->AddChild(child);
  p->ClearChildren();
  EXPECT_EQ(p->ChildCount(), 0);
  EXPECT_EQ(child->Parent(), p);
  EXPECT_TRUE(q->AddChild(child));
  EXPECT_EQ(p->ChildCount(), 0);
  EXPECT_EQ(child->Parent(), q);
}

TEST(RoutePointTree, ParentIsEmptyOnceItIsGone) {
  auto child = MakePoint();
  {
    auto parent = MakePoint();
    parent->AddChild(child);
    EXPECT_EQ(child->Parent(), parent);
  }
  // The link up is weak: it neither keeps the parent alive nor dangles, and the child can be
  // adopted again.
  EXPECT_EQ(child->Parent(), nullptr);
  auto other = MakePoint();
  EXPECT_TRUE(other->AddChild(child));
}

TEST(RoutePointTree, RefusesLinksThatWouldMakeTheTreeOwnItself) {
  auto root = MakePoint();
  auto middle = MakePoint();
  auto leaf = MakePoint();
  ASSERT_TRUE(root->AddChild(middle));
  ASSERT_TRUE(middle->AddChild(leaf));

  EXPECT_FALSE(leaf->AddChild(nullptr));
  EXPECT_FALSE(leaf->AddChild(leaf));
  // An ancestor is refused at any height, here one and two levels up, and SetParent applies the
  // same rule from the child's side.
  EXPECT_FALSE(leaf->AddChild(middle));
  EXPECT_FALSE(leaf->AddChild(root));
  EXPECT_FALSE(middle->SetParent(leaf));
  EXPECT_FALSE(middle->SetParent(middle));

  EXPECT_EQ(root->Parent(), nullptr);
  EXPECT_EQ(middle->Parent(), root);
  EXPECT_EQ(leaf->Parent(), middle);
  EXPECT_EQ(ChildrenOf(*root), std::vector<IRoutePoint*>{middle.get()});
  EXPECT_EQ(ChildrenOf(*middle), std::vector<IRoutePoint*>{leaf.get()});
  EXPECT_EQ(leaf->ChildCount(), 0);

  // If a refused link had been stored after all, the points would own each other in a ring and
  // root would outlive the three resets.
  std::weak_ptr<IRoutePoint> watch = root;
  root.reset();
  middle.reset();
  leaf.reset();
  EXPECT_TRUE(watch.expired());
}

// An object on the stack has no control block, so asking it for a shared pointer to itself throws.
// The throw must come before the child leaves its former parent, otherwise the child would be lost
// from both.
TEST(RoutePointTree, PointNotOwnedBySharedPointerCannotBecomeAParent) {
  RoutePoint direct(1, 2, 3, 0);
  auto child = MakePoint();
  auto former = MakePoint();
  former->AddChild(child);
  EXPECT_THROW(direct.AddChild(child), std::bad_weak_ptr);
  EXPECT_EQ(direct.ChildCount(), 0);
  EXPECT_EQ(child->Parent(), former);
  EXPECT_EQ(former->ChildCount(), 1);

  RoutePoint orphan(1, 2, 3, 0);
  EXPECT_TRUE(orphan.SetParent(former));  // no living parent: no reference to itself is needed
  // The orphan now has a living parent, so changing the link needs its own reference and throws.
  EXPECT_THROW(orphan.SetParent(std::weak_ptr<IRoutePoint>()), std::bad_weak_ptr);
}

// Each point owns the next, so a plain member-wise destructor would nest one call per link, 200000
// deep, and could exhaust the stack.
TEST(RoutePointTree, LongChainIsReleasedWithoutDeepRecursion) {
  auto root = MakePoint();
  auto tip = root;
  for (int i = 0; i < 200000; ++i) {
    auto next = MakePoint();
    tip->AddChild(next);
    tip = next;
  }
  // The last point is watched because it goes only when the whole chain before it has been
  // released. The test's own reference to it is dropped first.
  std::weak_ptr<IRoutePoint> watch = tip;
  tip.reset();
  root.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace zarvo::core::test
