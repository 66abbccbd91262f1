/*
 * Draws on OpenGL surfaces and compares the pixels read back with colours computed on the CPU.
 * Most tests make a source or target from a pattern or a solid colour, run one drawing call and
 * check pixel by pixel, including the pixels that must stay untouched. Blend models the renderer's
 * 8-bit blending, so expected colours are exact and need no tolerance. Others follow the ownership
 * of the GL objects and the files written by Save, which SavedPicture loads again.
 */
#include <SOIL/SOIL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/testing/TemporaryFolder.h"
#include "GlTestSupport.h"

namespace zarvo::render {
namespace {

using namespace testing_support;

// Adds nothing to GlTest; the derived name only gives these tests a suite of their own.
class OpenGLSurfaceTest : public GlTest {};

// Source-over blending of 8-bit channels: every channel, alpha included, is
// src * a + dst * (1 - a). The renderer blends in 8-bit fixed point, rounding
// each of the two products to the nearest 1/255 before adding them.
Rgba Blend(Rgba src, Rgba dst) {
  // Each product is rounded on its own. Red 200 at alpha 128 over 40 gives 100.39 -> 100 and 19.92
  // -> 20, so 120.
  auto product = [](int x, int y) { return static_cast<int>(std::lround(static_cast<float>(x * y) / 255.0f)); };
  auto channel = [&](int s, int d) { return std::min(255, product(s, src.a) + product(d, 255 - src.a)); };
  return {channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b), channel(src.a, dst.a)};
}

void ExpectEveryPixel(const Picture& picture, Rgba expected) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // ASSERT leaves this helper at the first wrong pixel, so a bad surface gives one message
      // instead of one per pixel. The calling test carries on.
      ASSERT_EQ(picture.at(x, y), expected) << "at " << x << ", " << y;
    }
  }
}

TEST_F(OpenGLSurfaceTest, NewSurfacesStartTransparent) {
  OpenGLSurface plain(8, 4, false);
  // Alpha 0 makes the surface transparent, but its colour channels are not zero and show up in the
  // read-back.
  ExpectEveryPixel(Read(plain), Rgba{255, 26, 26, 0});
  EXPECT_FALSE(plain.IsMultisampled());
  EXPECT_NE(plain.GetFrameBuffer(), OpenGLSurface::kNone);
}

TEST_F(OpenGLSurfaceTest, FillTable) {
  const Rgba base{40, 80, 120, 255};
  struct Case {
    Rgba color;
    Rgba expected;
  };
  // Alpha 128 over the base, worked through Blend for the first such row: {100 + 20, 5 + 40, 15 +
  // 60, 64 + 127} = {120, 45, 75, 191}. The target's alpha drops as well, because alpha is blended
  // like the colours.
  const Case cases[] = {
      {{200, 10, 30, 0}, base},                                  // alpha 0: nothing happens
      {{200, 10, 30, 255}, {200, 10, 30, 255}},                  // opaque: replaces
      {{200, 10, 30, 128}, Blend({200, 10, 30, 128}, base)},     // laid over with its alpha
      {{255, 255, 255, 128}, Blend({255, 255, 255, 128}, base)},
      {{0, 0, 0, 128}, Blend({0, 0, 0, 128}, base)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.color);
    auto surface = MakeSolid(16, 8, base);
    // The casts are needed because a braced list refuses to narrow an int to a byte.
    surface->Fill({static_cast<uint8_t>(c.color.r), static_cast<uint8_t>(c.color.g), static_cast<uint8_t>(c.color.b),
                   static_cast<uint8_t>(c.color.a)});
    ExpectEveryPixel(Read(*surface), c.expected);
  }
}

TEST_F(OpenGLSurfaceTest, ClearReplacesEveryPixelAlphaIncluded) {
  auto surface = MakeSolid(5, 3, {1, 2, 3, 255});
  // The low alpha tells clearing from blending: blended over red 1, red 9 at alpha 6 would round
  // to 0 + 1 = 1.
  surface->Clear({9, 8, 7, 6});
  ExpectEveryPixel(Read(*surface), Rgba{9, 8, 7, 6});
}

// Source texels below alpha 0.1 (25 of 255) are skipped; the others replace
// the target, or are laid over it when blending.
TEST_F(OpenGLSurfaceTest, CopyTable) {
  const Rgba target{10, 20, 30, 255};
  // 25 and 26 sit on either side of the cut: 25 / 255 = 0.098 is skipped, 26 / 255 = 0.102 is
  // drawn.
  const int alphas[] = {0, 12, 25, 26, 128, 254, 255};
  const int count = static_cast<int>(std::size(alphas));
  auto sourceColor = [&](int x, int) { return Rgba{200, 100 + x, 50, alphas[x]}; };
  auto source = MakeSurface(count, 1, sourceColor);
  for (bool blend : {false, true}) {
    SCOPED_TRACE(blend ? "blend" : "no blend");
    auto surface = MakeSolid(count, 1, target);
    // The last two arguments are the vertical flip and the blending.
    surface->CopyFrom(source, 0, 0, count, 1, false, blend);
    const Picture picture = Read(*surface);
    for (int x = 0; x < count; ++x) {
      const Rgba src = sourceColor(x, 0);
      // Without blending a drawn texel replaces the target with its own alpha, so source alpha 128
      // reads back as 128 and not as 191.
      const Rgba expected = src.a < 26 ? target : blend ? Blend(src, target) : src;
      EXPECT_EQ(picture.at(x, 0), expected) << "source alpha " << src.a;
    }
  }
}

TEST_F(OpenGLSurfaceTest, CopyPlacesFlipsAndLeavesTheRestAlone) {
  // Red encodes the column and green the row, so a misplaced or mirrored pixel shows where it came
  // from: (1, 2) is {30, 60, 7, 255}.
  auto pattern = [](int x, int y) { return Rgba{x * 30, y * 30, 7, 255}; };
  auto source = MakeSurface(4, 4, pattern);
  auto target = MakeSolid(10, 10, {1, 1, 1, 255});
  target->CopyFrom(source, 3, 5, 4, 4, false, false);
  auto flipped = MakeSolid(4, 4, {1, 1, 1, 255});
  flipped->CopyFrom(source, 0, 0, 4, 4, true, false);

  const Picture placed = Read(*target);
  const Picture upsideDown = Read(*flipped);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      // A 4 x 4 source placed at (3, 5) covers columns 3 to 6 and rows 5 to 8.
      const bool inside = x >= 3 && x < 7 && y >= 5 && y < 9;
      const Rgba expected = inside ? pattern(x - 3, y - 5) : Rgba{1, 1, 1, 255};
      EXPECT_EQ(placed.at(x, y), expected) << x << ", " << y;
    }
  }
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(upsideDown.at(x, y), pattern(x, 3 - y)) << x << ", " << y;
    }
  }
}

TEST_F(OpenGLSurfaceTest, MultisampledSourceThatDrewNothingLeavesTheTarget) {
  auto multisampled = std::make_shared<OpenGLSurface>(8, 8, true);
  ASSERT_TRUE(multisampled->IsMultisampled());
  auto target = MakeSolid(8, 8, {10, 200, 30, 255});
  target->CopyFrom(multisampled, 0, 0, 8, 8, false, false);
  ExpectEveryPixel(Read(*target), Rgba{10, 200, 30, 255});

  // Once drawn on, its samples are resolved and blended over the target.
  multisampled->Clear({250, 0, 0, 128});
  // Blending is off in this call too, yet a multisampled source is laid over the target by its
  // alpha.
  target->CopyFrom(multisampled, 0, 0, 8, 8, false, false);
  // Works out to {125 + 5, 0 + 100, 0 + 15, 64 + 127} = {130, 100, 15, 191}.
  ExpectEveryPixel(Read(*target), Blend({250, 0, 0, 128}, {10, 200, 30, 255}));
}

TEST_F(OpenGLSurfaceTest, CropTable) {
  // In every eighth column alpha is 20, below the cut of 26, so the crop has to leave the target's
  // background showing there.
  auto pattern = [](int x, int y) { return Rgba{x * 3, y * 3, (x + y) % 256, (x % 8 == 7) ? 20 : 255}; };
  auto source = MakeSurface(80, 80, pattern);
  struct Case {
    int cropX, cropY, x, y, width, height;
    double scale;
  };
  // The last case moves the target rectangle to (2, 3). That does not move the source window:
  // pixel (2, 3) shows source (12, 23), not (10, 20).
  const Case cases[] = {{10, 20, 0, 0, 16, 16, 1.0}, {0, 0, 0, 0, 16, 16, 1.0}, {30, 5, 0, 0, 16, 12, 0.5},
                        {4, 4, 0, 0, 16, 16, 2.0},   {10, 20, 2, 3, 8, 8, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "crop " << c.cropX << "," << c.cropY << " scale " << c.scale);
    const Rgba background{9, 9, 9, 255};
    auto target = MakeSolid(20, 20, background);
    target->CropFrom(source, c.cropX, c.cropY, c.x, c.y, c.width, c.height, c.scale);
    const Picture picture = Read(*target);
    for (int fy = 0; fy < 20; ++fy) {
      for (int fx = 0; fx < 20; ++fx) {
        Rgba expected = background;
        if (fx >= c.x && fx < c.x + c.width && fy >= c.y && fy < c.y + c.height) {
          // Window positions of the fragment centres, in float32 like the program.
          const float s = static_cast<float>(c.scale);
          // Scaling is about the middle of the rectangle. With width 16, scale 0.5 and crop 30, fx
          // 0 gives 0.25 + 4 + 30 = 34.25 and fx 15 gives 41.75, so columns 34 to 41 each appear
          // twice.
          const float sx = s * (fx + 0.5f) + static_cast<float>(c.width) * 0.5f * (1.0f - s) + c.cropX;
          const float sy = s * (fy + 0.5f) + static_cast<float>(c.height) * 0.5f * (1.0f - s) + c.cropY;
          const int tx = static_cast<int>(sx);
          const int ty = static_cast<int>(sy);
          // The sign is tested on the float because the cast truncates toward zero and would turn
          // -0.5 into column 0. At scale 2 with crop 4, fx 0 gives 1 - 8 + 4 = -3, which is
          // outside.
          const bool inSource = sx >= 0.0f && sy >= 0.0f && tx < 80 && ty < 80;
          if (inSource && pattern(tx, ty).a >= 26) expected = pattern(tx, ty);
        }
        ASSERT_EQ(picture.at(fx, fy), expected) << fx << ", " << fy;
      }
    }
  }
}

TEST_F(OpenGLSurfaceTest, TransformTable) {
  constexpr int kSize = 16;
  auto pattern = [](int x, int y) { return Rgba{x * 16, y * 16, 128, 255}; };
  auto source = MakeSurface(kSize, kSize, pattern);
  struct Case {
    double angle;
    // Plain function pointers suffice because the lambdas capture nothing; kSize is a constant and
    // can be used without a capture.
    int (*sourceX)(int, int);
    int (*sourceY)(int, int);
  };
  const Case cases[] = {
      {0.0, [](int x, int) { return x; }, [](int, int y) { return y; }},
      {180.0, [](int x, int) { return kSize - 1 - x; }, [](int, int y) { return kSize - 1 - y; }},
      // Counter-clockwise: the target pixel (x, y) shows the source pixel (y, N - 1 - x).
      {90.0, [](int, int y) { return y; }, [](int x, int) { return kSize - 1 - x; }},
      {-90.0, [](int, int y) { return kSize - 1 - y; }, [](int x, int) { return x; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle);
    auto target = std::make_shared<OpenGLSurface>(kSize, kSize, false);
    target->DrawTransformed(source, c.angle);
    // Back on framebuffer 0, the read-back cannot lean on a binding left by the draw.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Picture picture = Read(*target);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        ASSERT_EQ(picture.at(x, y), pattern(c.sourceX(x, y), c.sourceY(x, y))) << x << ", " << y;
      }
    }
  }
}

TEST_F(OpenGLSurfaceTest, ReadBackGivesTheUploadedRowsBottomFirst) {
  auto pattern = [](int x, int y) { return Rgba{x, y, 255 - x, (x * y) % 256}; };
  auto surface = MakeSurface(33, 17, pattern);
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  surface->ReadPixels(data, size);
  // Four bytes per pixel and no padding between rows: 33 * 17 * 4 = 2244.
  ASSERT_EQ(size, 33u * 17u * 4u);
  const Picture picture = Read(*surface);
  for (int y = 0; y < 17; ++y) {
    for (int x = 0; x < 33; ++x) {
      ASSERT_EQ(picture.at(x, y), pattern(x, y));
    }
  }
  // A proxy over the same objects reads the same pixels and never deletes them.
  {
    OpenGLSurface proxy(surface->GetFrameBuffer(), surface->GetTexture(), 33, 17);
    EXPECT_EQ(Read(proxy).bytes, picture.bytes);
  }
  // Checked after the proxy's scope has ended, when its destructor has run.
  EXPECT_EQ(glIsFramebuffer(surface->GetFrameBuffer()), GL_TRUE);
  EXPECT_EQ(glIsTexture(surface->GetTexture()), GL_TRUE);

  // Without a framebuffer, nothing is read and the outputs stay as they were.
  OpenGLSurface none(OpenGLSurface::kNone, OpenGLSurface::kNone, 4, 4);
  std::unique_ptr<uint8_t[]> untouched;
  // A value no read could give for 4 x 4 pixels, which would be 64, so any write to it would be
  // noticed.
  uint32_t untouchedSize = 77;
  none.ReadPixels(untouched, untouchedSize);
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(untouchedSize, 77u);
  const zarvo::test_support::TemporaryFolder folder("zarvo-render-surface");
  EXPECT_FALSE(none.Save(folder.File("never-written.bmp").c_str(), true));
}

TEST_F(OpenGLSurfaceTest, OwnedSurfaceDeletesItsObjects) {
  GLuint frameBuffer = 0;
  GLuint texture = 0;
  {
    OpenGLSurface owned(4, 4, false);
    // The names are copied out because the surface is already destroyed when they are checked.
    frameBuffer = owned.GetFrameBuffer();
    texture = owned.GetTexture();
    EXPECT_EQ(glIsFramebuffer(frameBuffer), GL_TRUE);
  }
  EXPECT_EQ(glIsFramebuffer(frameBuffer), GL_FALSE);
  EXPECT_EQ(glIsTexture(texture), GL_FALSE);
}

// Owns the pixels of a loaded picture until it goes out of scope. Check loaded() before calling
// at(), which reads through the pointer without testing it.
class SavedPicture {
 public:
  explicit SavedPicture(const std::string& path) {
    // SOIL converts to four channels as asked, while channels_ receives the file's own count; at()
    // therefore steps by 4 and not by channels_.
    data_ = SOIL_load_image(path.c_str(), &width_, &height_, &channels_, SOIL_LOAD_RGBA);
  }
  ~SavedPicture() { SOIL_free_image_data(data_); }
  // A copy would free the same buffer a second time.
  SavedPicture(const SavedPicture&) = delete;
  SavedPicture& operator=(const SavedPicture&) = delete;

  bool loaded() const { return data_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows top first, as the picture shows them.
  Rgba at(int x, int row) const {
    const unsigned char* p = data_ + (row * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  unsigned char* data_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int channels_ = 0;
};

TEST_F(OpenGLSurfaceTest, SavedPictureReadsBackWithTheExpectedPixels) {
  // Bottom half blue, top half yellow, a red square low on the left.
  auto pattern = [](int x, int y) {
    // The square is off centre in both directions, so a picture flipped or mirrored by mistake
    // cannot match.
    if (x >= 2 && x < 8 && y >= 2 && y < 8) return Rgba{220, 20, 20, 255};
    return y < 12 ? Rgba{20, 40, 200, 255} : Rgba{240, 220, 30, 255};
  };
  constexpr int kWidth = 30;  // rows of 90 bytes: the BMP writer pads them
  constexpr int kHeight = 24;
  auto surface = MakeSurface(kWidth, kHeight, pattern);
  const zarvo::test_support::TemporaryFolder folder("zarvo-render-surface");
  const std::string upright = folder.File("upright.bmp");
  const std::string asRead = folder.File("as-read.bmp");
  ASSERT_TRUE(surface->Save(upright.c_str(), true));
  ASSERT_TRUE(surface->Save(asRead.c_str(), false));

  SavedPicture flipped(upright);
  SavedPicture plain(asRead);
  ASSERT_TRUE(flipped.loaded());
  ASSERT_TRUE(plain.loaded());
  ASSERT_EQ(flipped.width(), kWidth);
  ASSERT_EQ(flipped.height(), kHeight);
  for (int row = 0; row < kHeight; ++row) {
    for (int x = 0; x < kWidth; ++x) {
      // The picture keeps the colour; a BMP carries no alpha, so it reads back opaque.
      EXPECT_EQ(flipped.at(x, row), pattern(x, kHeight - 1 - row)) << x << ", " << row;
      // Saved without the flip, the surface's bottom row becomes the picture's top row: row 0 is
      // blue here, and yellow in the flipped file.
      EXPECT_EQ(plain.at(x, row), pattern(x, row)) << x << ", " << row;
    }
  }
}

TEST_F(OpenGLSurfaceTest, FailedSaveIsReportedAsFailure) {
  auto surface = MakeSolid(4, 4, {1, 2, 3, 255});
  // The surface itself is valid, so the failure can come only from the path.
  EXPECT_FALSE(surface->Save("/nonexistent-folder/zarvo/picture.bmp", true));
}

}  // namespace
}  // namespace zarvo::render
