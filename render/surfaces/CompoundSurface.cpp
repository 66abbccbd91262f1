/*
 * Composes a picture in one target surface from weather fields, isolines, rasters, routes,
 * legends, frames and texts. Fields, rasters and routes are first rendered into surfaces of their
 * own and then copied into the target, whereas texts, frames and circles are drawn straight into
 * it. The style, the view and the font have to be in place before the calls that use them;
 * otherwise those calls return false. Drawing calls such as DrawText and DropImage also turn
 * exceptions into false, so none reaches their callers.
 */
#include "render/surfaces/CompoundSurface.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/LogDebugMessage.h"
#include "parse/isoline/IIsolines.h"
#include "parse/message/IGribMessage.h"
#include "render/gl/GlErrorCheck.h"
#include "render/projection/MercatorConvertCoordinate.h"
#include "render/gl/OpenGLEnvironment.h"
#include "render/surfaces/BinaryDataSurface.h"
#include "render/drawing/CircleRenderer.h"
#include "render/surfaces/DataSurface.h"
#include "render/drawing/FramePolyline.h"
#include "render/drawing/IsolineDrawing.h"
#include "render/surfaces/LegendSurface.h"
#include "render/surfaces/OpenGLSurface.h"
#include "render/drawing/PolylineRenderer.h"
#include "render/surfaces/SailRouteSurface.h"
#include "render/drawing/TextRenderer.h"

namespace zarvo::render {
namespace {

constexpr const char* kCompoundSurfaceSource = "Source/Internal/Implementation/Surfaces/CompoundSurface";

// Lines, circles and texts are drawn straight into the target: bind it with a
// viewport of its size, whatever the caller's context last used.
void BindFrameBuffer(const std::shared_ptr<ISurface>& surface) {
  glBindFramebuffer(GL_FRAMEBUFFER, surface->GetFrameBuffer());
  glViewport(0, 0, surface->GetWidth(), surface->GetHeight());
}

// Pixel arithmetic on converted positions, which reach the int32 ends for
// points far outside the view, is done in 64 bits and held at those ends.
int32_t Saturated(int64_t value) {
  // A value of 2147483648 is held at 2147483647 instead of wrapping round to a negative
  // coordinate.
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The outcome goes to the log and nowhere else: after a timeout or a failure FlushOpenGL carries
// on to glFinish just the same.
void LogWaitOutcome(GLenum outcome) {
  switch (outcome) {
    case GL_ALREADY_SIGNALED:
      LogDebugMessage("CompoundSurface::FlushOpenGL GL_ALREADY_SIGNALED");
      break;
    case GL_TIMEOUT_EXPIRED:
      LogDebugMessage("CompoundSurface::FlushOpenGL GL_TIMEOUT_EXPIRED");
      break;
    case GL_CONDITION_SATISFIED:
      LogDebugMessage("CompoundSurface::FlushOpenGL GL_CONDITION_SATISFIED");
      break;
    case GL_WAIT_FAILED:
      LogDebugMessage("CompoundSurface::FlushOpenGL GL_WAIT_FAILED");
      break;
    default:
      break;
  }
}

}  // namespace

// Draws into a framebuffer and texture named by the caller. They are taken to be width x height
// pixels, as the target is given that size.
CompoundSurface::CompoundSurface(uint32_t frameBuffer, uint32_t texture, int32_t width, int32_t height)
    : width_(width), height_(height) {
  AttachOpenglObjects(frameBuffer, texture);
}

CompoundSurface::CompoundSurface(int32_t width, int32_t height) : width_(width), height_(height) {
  LogDebugMessage("CompoundSurface::CompoundSurface _radius = '%d', _width = '%d', _height = '%d'", radius_, width_,
                  height_);
  // The mutex is recursive because AttachOpenglObjects, called below, locks it again on the same
  // thread.
  std::lock_guard<std::recursive_mutex> lock(surfaceMutex_);
  // In an external context the target wraps framebuffer 0, the context's default one, so drawing
  // goes directly there. Otherwise the surface gets a target of its own.
  if (OpenGLEnvironment::instance()->isExternalContext()) {
    AttachOpenglObjects(0, 0);
  } else {
    target_ = std::make_shared<OpenGLSurface>(width_, height_, false);
  }
}

CompoundSurface::~CompoundSurface() = default;

// Blocks the calling thread until the GPU has completed the commands issued so far. The glFinish
// after the fence also covers the case where no fence could be created. Each call stalls the
// pipeline, so it belongs at the end of a stage and not inside a tight loop.
void CompoundSurface::FlushOpenGL() {
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (fence != nullptr) {
    // The flush bit sends the fence to the GPU before waiting. Without it the fence could stay
    // queued and never signal, and with this timeout the wait would practically never end.
    LogWaitOutcome(glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, std::numeric_limits<GLuint64>::max()));
    glDeleteSync(fence);
  }
  glFinish();
  ZARVO_CHECK_GL(kCompoundSurfaceSource);
}

// Replaces the target as a whole while the size stays width_ x height_. Framebuffer and texture
// ids read earlier from this object may no longer be the current ones.
void CompoundSurface::AttachOpenglObjects(uint32_t frameBuffer, uint32_t texture) {
  std::lock_guard<std::recursive_mutex> lock(surfaceMutex_);
  target_ = std::make_shared<OpenGLSurface>(frameBuffer, texture, width_, height_);
}

void CompoundSurface::FillSurface(const Color& color) {
  std::lock_guard<std::recursive_mutex> lock(surfaceMutex_);
  target_->Fill(color);
}

void CompoundSurface::ClearSurface(const Color& color) {
  std::lock_guard<std::recursive_mutex> lock(surfaceMutex_);
  target_->Clear(color);
}

void CompoundSurface::AssignStyle(const std::shared_ptr<IStyle>& style) {
  // The cached legend shows the colour scale, so it survives only if old and new style share the
  // same scale object. Pointers are compared, not stops: an equal scale in another object still
  // drops the legend, as does a null style on either side.
  const bool sameScale = style_ && style && style_->colorScale() == style->colorScale();
  if (!sameScale) {
    legend_.reset();
  }
  style_ = style;
}

bool CompoundSurface::RenderSingleGribMessage(const std::shared_ptr<parse::IGribMessage>& message) {
  return RenderGribMessage(message, nullptr);
}

// Has to hold before a MercatorConvertCoordinate is built from these members, as DrawGeoFrame,
// DrawGeoCircle and DropImage do.
bool CompoundSurface::HasView() const {
  return MercatorConvertCoordinate::IsValidView(width_, height_, radius_, centerLatitude_, centerLongitude_);
}

bool CompoundSurface::DrawTimeStamp(const std::shared_ptr<parse::IGribMessage>& message) {
  try {
    // There is no text renderer until SetFontPath has been called, so without a font this returns
    // false.
    if (!textRenderer_ || !message) {
      return false;
    }
    const CompoundTime time = message->Time();
    // The month comes first: 5 March 2024, 07:08:09 is written as "Time: 03/05/2024 07:08:09".
    char text[100];
    std::snprintf(text, sizeof text, "Time: %02d/%02d/%04d %02d:%02d:%02d", time.month, time.day, time.year,
                  time.hour, time.minute, time.second);
    TextItem item;
    item.text = text;
    // The offsets are fixed pixels from the middle: a size of 1024 x 768 puts the text at x 312, y
    // 334.
    item.x = static_cast<float>(Width() / 2 - 200.0);
    item.y = static_cast<float>(Height() / 2 - 50.0);
    item.scale = 0.5f;
    item.red = 0.5f;
    item.green = 0.8f;
    item.blue = 0.2f;
    BindFrameBuffer(target_);
    const bool drawn = textRenderer_->draw(item);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return drawn;
  } catch (...) {
    return false;
  }
}

bool CompoundSurface::DrawText(const char* text, int32_t x, int32_t y) {
  try {
    if (!textRenderer_ || text == nullptr) {
      return false;
    }
    TextItem item;
    item.text = text;
    item.x = static_cast<float>(x);
    item.y = static_cast<float>(y);
    item.scale = 0.5f;
    item.red = 43.0f / 255.0f;
    item.green = 37.0f / 255.0f;
    item.blue = 148.0f / 255.0f;
    BindFrameBuffer(target_);
    const bool drawn = textRenderer_->draw(item);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return drawn;
  } catch (...) {
    return false;
  }
}

// The renderer is made on first use and then kept. RenderIsolines and DrawFrame share it, so a
// shape or colour set by one is still there when the other starts.
PolylineRenderer& CompoundSurface::Polylines() {
  if (!polylineRenderer_) {
    polylineRenderer_ = std::make_shared<PolylineRenderer>(width_, height_);
  }
  return *polylineRenderer_;
}

int32_t CompoundSurface::BandRows(int32_t width, int32_t height, bool multisampled) {
  if (!multisampled || width <= 0) return height;
  // Rows whose multisample storage fits the byte budget. With a budget of 64,000,000 bytes, 32
  // bytes a pixel and a width of 2000, that would be 1000 rows. The clamp keeps at least one row
  // even if a single row exceeds the budget, and the 64-bit product can't overflow for wide views.
  const int64_t rows = kMultisampleBandBytes / (int64_t{width} * kMultisampleBytesPerPixel);
  return static_cast<int32_t>(std::clamp<int64_t>(rows, 1, std::max(height, 1)));
}

bool CompoundSurface::RenderGribMessage(const std::shared_ptr<parse::IGribMessage>& message1,
                                        const std::shared_ptr<parse::IGribMessage>& message2) {
  LogDebugMessage("--->RenderGribMessage");
  try {
    if (!style_) {
      return false;
    }
    // A colour field is drawn without multisampling, and BandRows then returns the full height, so
    // the loop below runs once for the whole view.
    const bool multisampled = style_->viewStyle() != view_style::kColorField;
    const int32_t bandRows = BandRows(width_, height_, multisampled);
    // Glyphs are drawn band by band, from the bottom row up, each band through
    // a multisample surface of its own size with a few rows more on either
    // side, so that no glyph is cut at the band's edge; the copy keeps the
    // band's own rows.
    for (int32_t first = 0; first < std::max(height_, 1); first += bandRows) {
      // Take a height of 2500, 1000 rows a band and a margin of 16: the second band has first
      // 1000, low 984 and high 2016. The last has 500 rows, low 1984 and high 2500, because the
      // margin stops at the edge of the view.
      const int32_t rows = std::min(bandRows, height_ - first);
      const bool banded = rows < height_;
      const int32_t low = banded ? std::max(0, first - kBandMargin) : first;
      const int32_t high = banded ? std::min(height_, first + rows + kBandMargin) : first + rows;
      auto field = std::make_shared<DataSurface>(dataMask_, message1, message2, style_, width_, height_, radius_,
                                                 centerLatitude_, centerLongitude_, multisampled, slideShow_ != 0,
                                                 DataSurface::ViewBand{low, high - low});
      field->render();
      // A field that could not be drawn (no view, unusable grid) leaves the target as it was.
      if (!field->Drawn()) {
        LogDebugMessage("<---RenderGribMessage nothing drawn");
        return false;
      }
      LogDebugMessage("--->RenderGribMessage FlushOpenGL(1)");
      // The band has to be complete before it is copied into the target.
      FlushOpenGL();
      LogDebugMessage("<---RenderGribMessage FlushOpenGL(1)");
      LogDebugMessage("--->RenderGribMessage Blit");
      {
        std::lock_guard<std::recursive_mutex> lock(surfaceMutex_);
        // The copied block still contains the margin rows. The scissor box, in target coordinates,
        // cuts them off: in the second band of the example only rows 1000 to 1999 change.
        if (banded) {
          glEnable(GL_SCISSOR_TEST);
          glScissor(0, first, width_, rows);
        }
        target_->CopyFrom(field, 0, low, width_, field->GetHeight(), false, false);
        // Left on, the scissor test would clip whatever is drawn next to this band.
        glDisable(GL_SCISSOR_TEST);
        LogDebugMessage("<---RenderGribMessage Blit");
      }
    }
    LogDebugMessage("--->RenderGribMessage FlushOpenGL(2)");
    FlushOpenGL();
    LogDebugMessage("<---RenderGribMessage FlushOpenGL(2)");
    LogDebugMessage("<---RenderGribMessage");
    return true;
  } catch (...) {
    // An exception can arrive with the scissor test on and a band's framebuffer bound, so both are
    // reset before returning.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
}

bool CompoundSurface::renderBinaryData(const std::shared_ptr<core::IBinaryResource>& resource,
                                       const std::shared_ptr<IStyle>& style) {
  LogDebugMessage("--->renderBinaryData");
  try {
    // The style comes from the argument; style_ is neither read nor changed here.
    if (!style || !resource || !HasView()) {
      return false;
    }
    std::shared_ptr<ISurface> background = tileProvider_ ? target_ : nullptr;
    auto depth = std::make_shared<BinaryDataSurface>(background, filter_, resource, style, width_, height_, radius_,
                                                     centerLatitude_, centerLongitude_,
                                                     style->viewStyle() != view_style::kColorField, slideShow_ != 0);
    depth->render();
    FlushOpenGL();
    {
      std::lock_guard<std::recursive_mutex> lock(surfaceMutex_);
      target_->CopyFrom(depth, 0, 0, width_, height_, false, false);
      FlushOpenGL();
    }
    LogDebugMessage("<---renderBinaryData");
    // True says that the copy was made, not that the raster had a value for some pixel.
    return true;
  } catch (...) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
}

bool CompoundSurface::RenderIsolines(const std::shared_ptr<parse::IIsolinesContainer>& container) {
  LogDebugMessage("--->RenderIsolines");
  try {
    bool drawn = false;
    if (style_ && container && HasView()) {
      // The lines go directly into target_, so no copy follows. The text renderer may still be
      // null here if no font was set.
      IsolineDrawing drawing(target_, IsolineView{width_, height_, radius_, centerLatitude_, centerLongitude_}, style_,
                             Polylines(), textRenderer_);
      drawn = drawing.draw(*container);
    }
    LogDebugMessage("Render isoline finished");
    // Runs even when nothing was drawn, so pending commands are finished whichever result is
    // returned.
    FlushOpenGL();
    LogDebugMessage("<---RenderIsolines");
    return drawn;
  } catch (...) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
}

bool CompoundSurface::DrawLegend(uint32_t x, uint32_t y) {
  try {
    // A style is needed only for the first legend; later calls reuse the cached one until
    // AssignStyle drops it.
    if (!legend_ && !style_) {
      return false;
    }
    if (!legend_) {
      // Made without a font: colour boxes only.
      auto legend = std::make_shared<LegendSurface>(style_, kLegendBoxSize, kLegendBoxSize);
      legend->render();
      // Stored only after render has succeeded. If render throws, legend_ stays empty and the next
      // call tries again.
      legend_ = legend;
    }
    target_->CopyFrom(legend_, static_cast<int32_t>(x), static_cast<int32_t>(y), legend_->GetWidth(),
                      legend_->GetHeight(), false, false);
    FlushOpenGL();
    return true;
  } catch (...) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
}

bool CompoundSurface::DrawGeoFrame(const int32_t region[4], const Color& color) {
  try {
    if (region == nullptr || !HasView()) {
      return false;
    }
    MercatorConvertCoordinate converter(width_, height_, radius_, centerLatitude_, centerLongitude_);
    // Thousandths of a degree divided in single precision, as the regions are stored.
    const auto degrees = [](int32_t thousandths) { return static_cast<double>(static_cast<float>(thousandths) / 1000.0f); };
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    // The region holds latitudes at 0 and 2 and longitudes at 1 and 3, in thousandths of a degree,
    // so 52500 means 52.5. The first corner pairs 0 with 3, the second 2 with 1.
    converter.Geo2Screen(degrees(region[0]), degrees(region[3]), x1, y1);
    converter.Geo2Screen(degrees(region[2]), degrees(region[1]), x2, y2);
    // The size is the difference of the corners: x1 = 100 and x2 = 300 give a width of 200. It
    // turns negative if the second corner lies to the left of or above the first. Corners at
    // opposite int32 ends would overflow a 32-bit subtraction, hence the wider type.
    return DrawFrame(x1, y1, Saturated(int64_t{x2} - x1), Saturated(int64_t{y2} - y1), color);
  } catch (...) {
    return false;
  }
}

bool CompoundSurface::DrawFrame(int32_t x, int32_t y, int32_t width, int32_t height, const Color& color) {
  try {
    PolylineRenderer& renderer = Polylines();
    BindFrameBuffer(target_);
    auto frame = std::make_shared<FramePolyline>(width_, height_, x, y, width, height);
    frame->build();
    // The shared renderer may still hold the shape and colour of an earlier call, so both are set
    // before each draw.
    renderer.setPolyline(frame);
    renderer.setColor(color);
    renderer.draw(PolylineRenderer::kStrip, 1.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
  } catch (...) {
    return false;
  }
}

bool CompoundSurface::DrawGeoCircle(double latitude, double longitude, int32_t radius, const Color& color) {
  try {
    if (!HasView()) {
      return false;
    }
    MercatorConvertCoordinate converter(width_, height_, radius_, centerLatitude_, centerLongitude_);
    int32_t x = 0;
    int32_t y = 0;
    converter.Geo2Screen(latitude, longitude, x, y);
    BindFrameBuffer(target_);
    // Only red, green and blue are passed on; the alpha of the given colour has no effect.
    const uint8_t rgb[3] = {color.red, color.green, color.blue};
    // Converted rows count from the top and the circle's from the bottom: with a height of 600,
    // row 100 becomes 500.
    CircleRenderer(width_, height_).draw(x, Saturated(int64_t{height_} - y), radius, rgb);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    FlushOpenGL();
    return true;
  } catch (...) {
    return false;
  }
}

// Routes with nothing to show (no view, no point, neither points nor lines
// asked for) leave the target untouched.
bool CompoundSurface::CopyRouteSurface(const std::shared_ptr<SailRouteSurface>& routes) {
  if (!routes->WillDraw()) {
    return false;
  }
  // The routes are drawn into their own surface without holding the lock, which covers just the
  // copy into the target.
  routes->render();
  std::lock_guard<std::recursive_mutex> lock(surfaceMutex_);
  target_->CopyFrom(routes, 0, 0, width_, height_, false, false);
  return true;
}

bool CompoundSurface::DrawSailRoute(const std::shared_ptr<core::IRoute>& route, const Color& color, uint8_t flags) {
  try {
    if (!route) {
      return false;
    }
    return CopyRouteSurface(std::make_shared<SailRouteSurface>(route, ColorToInt(color), width_, height_, radius_,
                                                               centerLatitude_, centerLongitude_, flags));
  } catch (...) {
    return false;
  }
}

bool CompoundSurface::DrawRoutesCollection(const std::shared_ptr<core::IRouteCollection>& collection,
                                           const Color& color, uint8_t flags) {
  try {
    if (!collection) {
      return false;
    }
    return CopyRouteSurface(std::make_shared<SailRouteSurface>(collection, ColorToInt(color), width_, height_,
                                                               radius_, centerLatitude_, centerLongitude_, flags));
  } catch (...) {
    return false;
  }
}

bool CompoundSurface::DropImage(const std::shared_ptr<ISurface>& image, double latitude, double longitude) {
  try {
    if (!image || !HasView()) {
      return false;
    }
    MercatorConvertCoordinate converter(width_, height_, radius_, centerLatitude_, centerLongitude_);
    int32_t x = 0;
    int32_t y = 0;
    converter.Geo2Screen(latitude, longitude, x, y);
    // The row is turned to count from the bottom before the image is placed.
    y = Saturated(int64_t{height_} - y);
    const int32_t w = image->GetWidth();
    const int32_t h = image->GetHeight();
    // Half the size is subtracted so that the image is centred on the position: a 64 x 32 image at
    // (400, 300) is placed from (368, 284).
    target_->CopyFrom(image, Saturated(int64_t{x} - w / 2), Saturated(int64_t{y} - h / 2), w, h, true, true);
    return true;
  } catch (...) {
    return false;
  }
}

// Copies the target to framebuffer 0, the default of the current context, with its corner at x, y.
// The first argument is ignored.
bool CompoundSurface::BlitSurface(int32_t, int32_t x, int32_t y, int32_t width, int32_t height) {
  try {
    // A rectangle without area, or wholly left of or below the framebuffer's
    // origin, receives no pixel.
    if (width <= 0 || height <= 0 || int64_t{x} + width <= 0 || int64_t{y} + height <= 0) {
      // For example, x = -100 with a width of 100 ends exactly at the origin and is refused, while
      // x = -99 still shows one column.
      return false;
    }
    auto screen = std::make_shared<OpenGLSurface>(0u, 0u, width, height);
    screen->CopyFrom(target_, x, y, width, height, false, false);
    return true;
  } catch (...) {
    return false;
  }
}

// Places a legend supplied by the caller at the size asked for; the cached legend_ of DrawLegend
// is neither used nor replaced.
bool CompoundSurface::DropLegend(const std::shared_ptr<ISurface>& legend, uint32_t x, uint32_t y, int32_t width,
                                 int32_t height) {
  try {
    if (!legend) {
      return false;
    }
    target_->CopyFrom(legend, static_cast<int32_t>(x), static_cast<int32_t>(y), width, height, false, true);
    return true;
  } catch (...) {
    return false;
  }
}

// A rectangle that just touches the target is not outside: with a width of 100, x = -100 passes
// and x = -101 is rejected.
bool CompoundSurface::CropOutside(int32_t x, int32_t y, int32_t width, int32_t height) const {
  return x < -width || x > target_->GetWidth() || y < -height || y > target_->GetHeight();
}

bool CompoundSurface::Crop(uint32_t frameBuffer, uint32_t texture, int32_t x, int32_t y, int32_t width,
                           int32_t height, double scale) {
  try {
    LogDebugMessage("--->Crop");
    if (CropOutside(x, y, width, height)) {
      return false;
    }
    // The cut-out goes into the caller's framebuffer and texture, and the flush below means it is
    // complete when true is returned.
    auto crop = std::make_shared<OpenGLSurface>(frameBuffer, texture, width, height);
    crop->CropFrom(target_, x, height - y, 0, 0, width, height, scale);
    FlushOpenGL();
    LogDebugMessage("<---Crop");
    return true;
  } catch (...) {
    return false;
  }
}

// Returns a new texture with a copy of the target's pixels. The caller owns it and has to delete
// it; later drawing into the target doesn't change it. An exception gives 0, which is never a
// valid texture name.
uint32_t CompoundSurface::CopyToTexture() {
  try {
    GLuint frameBuffer = 0;
    GLuint texture = 0;
    glGenFramebuffers(1, &frameBuffer);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The null pointer reserves storage without uploading pixels; the blit below fills it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps. As there is only level 0 here, the texture
    // would be incomplete for sampling without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Binding GL_FRAMEBUFFER above set both the read and the draw side, so they are now split:
    // read from the target, draw into the copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->GetFrameBuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameBuffer);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The framebuffer was needed only for the blit. Deleting it detaches the texture but doesn't
    // delete it.
    glDeleteFramebuffers(1, &frameBuffer);
    ZARVO_CHECK_GL(kCompoundSurfaceSource);
    return texture;
  } catch (...) {
    return 0;
  }
}

bool CompoundSurface::ExportToFile(const char* path, bool flip) {
  try {
    return path != nullptr && target_->Save(path, flip);
  } catch (...) {
    return false;
  }
}

// A failure isn't reported: after an exception, data and size hold whatever they had at that
// moment. Callers should set them to null and 0 beforehand and test them afterwards.
void CompoundSurface::ReadPixels(std::unique_ptr<uint8_t[]>& data, uint32_t& size) {
  try {
    target_->ReadPixels(data, size);
  } catch (...) {
  }
}

uint32_t CompoundSurface::Texture() const { return target_->GetTexture(); }

uint32_t CompoundSurface::FrameBuffer() const { return target_->GetFrameBuffer(); }

// Needed before DrawText and DrawTimeStamp can draw. A further call replaces the renderer, and
// unlike the drawing calls this one lets exceptions through to the caller.
void CompoundSurface::SetFontPath(const char* path) {
  textRenderer_ = std::make_shared<TextRenderer>(width_, height_, path, true);
}

}  // namespace zarvo::render
