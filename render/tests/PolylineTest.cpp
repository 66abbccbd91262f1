#include <gtest/gtest.h>

#include <cmath>

#include "render/drawing/ArrowObjectRenderer.h"
#include "render/drawing/DirectionArrow.h"
#include "render/drawing/FramePolyline.h"
#include "render/drawing/WindBarb.h"

namespace zarvo::render {
namespace {

struct Segment {
  float x1, y1, x2, y2;
};

std::vector<Segment> SegmentsOf(BasePolyline& polyline) {
  polyline.build();
  const auto& p = polyline.points();
  std::vector<Segment> segments;
  for (size_t i = 0; i + 3 < p.size(); i += 4) segments.push_back({p[i], p[i + 1], p[i + 2], p[i + 3]});
  return segments;
}

// Feathers start on the shaft (x 0) and reach to the -x side; pennants add
// their closing sides, which lie on x = -3.45 -> 0 or on the shaft.
struct Feathers {
  int pennants = 0;
  int fullBarbs = 0;
  int halfBarbs = 0;
};

Feathers CountFeathers(const std::vector<Segment>& segments) {
  Feathers f;
  for (const auto& s : segments) {
    if (s.x1 != 0.0f || s.x2 >= 0.0f) continue;
    if (s.x2 == -3.45f) {
      // A full barb, or the first side of a pennant (told apart below).
      ++f.fullBarbs;
    } else if (s.x2 == -1.725f) {
      ++f.halfBarbs;
    }
  }
  for (const auto& s : segments) {
    if (s.x1 == -3.45f && s.x2 == 0.0f && s.y1 == s.y2) ++f.pennants;  // base of a pennant
  }
  f.fullBarbs -= f.pennants;
  return f;
}

TEST(WindBarbTest, FeathersForKnownSpeeds) {
  struct Case {
    int knots;
    size_t segments;
    Feathers expected;
  };
  const Case cases[] = {
      {0, 3, {0, 0, 0}},    {4, 3, {0, 0, 0}},     {-20, 3, {0, 0, 0}},  {5, 4, {0, 0, 1}},
      {7, 4, {0, 0, 1}},    {10, 4, {0, 1, 0}},    {25, 6, {0, 2, 1}},   {55, 7, {1, 0, 1}},
      {65, 8, {1, 1, 1}},   {160, 11, {3, 1, 0}},  {200, 10, {3, 0, 0}}, {95, 11, {1, 4, 1}},
  };
  for (const auto& c : cases) {
    WindBarb barb(c.knots);
    const auto segments = SegmentsOf(barb);
    EXPECT_EQ(segments.size(), c.segments) << c.knots << " kn";
    const Feathers f = CountFeathers(segments);
    EXPECT_EQ(f.pennants, c.expected.pennants) << c.knots << " kn";
    EXPECT_EQ(f.fullBarbs, c.expected.fullBarbs) << c.knots << " kn";
    EXPECT_EQ(f.halfBarbs, c.expected.halfBarbs) << c.knots << " kn";
  }
}

TEST(WindBarbTest, FeathersSitFromTheTailEnd) {
  WindBarb lone(7);
  const auto half = SegmentsOf(lone).back();
  EXPECT_FLOAT_EQ(half.y1, -4.0f);  // k = 0
  EXPECT_FLOAT_EQ(half.y2, -4.575f);

  WindBarb fiftyFive(55);
  const auto segments = SegmentsOf(fiftyFive);
  EXPECT_FLOAT_EQ(segments.back().y1, -2.75f);  // the half barb follows the pennant at k = 1
  // The first pennant closes along the shaft from (0, -5.15) back to the tail.
  bool closed = false;
  for (const auto& s : segments) closed |= s.x1 == 0.0f && s.y1 == -4.0f - 1.15f && s.x2 == 0.0f && s.y2 == -4.0f;
  EXPECT_TRUE(closed);
}

TEST(DirectionArrowTest, SevenSegmentsPointingUp) {
  DirectionArrow arrow;
  const auto segments = SegmentsOf(arrow);
  ASSERT_EQ(segments.size(), 7u);
  float top = -10.0f;
  for (const auto& s : segments) top = std::max({top, s.y1, s.y2});
  EXPECT_FLOAT_EQ(top, 3.2f);
}

TEST(FramePolylineTest, RectangleInDeviceCoordinates) {
  FramePolyline frame(200, 100, 10, 20, 100, 50);
  frame.build();
  const std::vector<float> expected = {-0.9f, 0.6f, 0.1f, 0.6f, 0.1f, -0.4f, -0.9f, -0.4f, -0.9f, 0.6f};
  ASSERT_EQ(frame.points().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(frame.points()[i], expected[i], 1e-6f) << i;

  frame.setRect(0, 0, 200, 100);
  EXPECT_FLOAT_EQ(frame.points()[4], 1.0f);
  EXPECT_FLOAT_EQ(frame.points()[5], -1.0f);
}

TEST(ArrowObjectRendererTest, TransformScalesToPixelsAndRotatesCounterClockwise) {
  float m[16];
  const int width = 400;
  const int height = 200;
  ArrowObjectRenderer::transform(width, height, 90.0f, m);
  // Model (0, 4), the barb's head, turned 90 degrees counter-clockwise lies at
  // (-4, 0): 10 pixels to the left of the position.
  const float x = m[0] * 0.0f + m[4] * 4.0f;
  const float y = m[1] * 0.0f + m[5] * 4.0f;
  EXPECT_NEAR(x * width / 2.0f, -10.0f, 1e-4f);
  EXPECT_NEAR(y * height / 2.0f, 0.0f, 1e-4f);
  EXPECT_EQ(m[10], 0.0f);
  EXPECT_EQ(m[15], 1.0f);
}

}  // namespace
}  // namespace zarvo::render
