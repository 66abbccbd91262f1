#ifndef ZARVO_RENDER_ICOMPOUND_SURFACE_H
#define ZARVO_RENDER_ICOMPOUND_SURFACE_H

#include <cstdint>
#include <memory>

#include "Color.h"
#include "ISurface.h"
#include "IStyle.h"

namespace zarvo::parse {
class IGribMessage;
class IIsolinesContainer;
}  // namespace zarvo::parse

namespace zarvo::core {
class IBinaryResource;
class IRoute;
class IRouteCollection;
}  // namespace zarvo::core

namespace zarvo::render {

class ITileProvider;

// The surface a client composes a map picture on, layer by layer: colour
// fields, glyphs, isolines, legends, tiles, routes, frames and texts. Every
// drawing operation returns once OpenGL has finished, so the target
// framebuffer holds the result. Used from the thread whose context is current.
// The drawing operations (RenderMap to CropMapObjects) return true when they
// drew; false when nothing was drawn: no view (a centre at a pole, a radius of
// 0), nothing to draw with (no style, font or tile layer), nothing to draw
// (no isoline, no route point, a crop outside the surface) or a failure.
class ICompoundSurface {
 public:
  virtual ~ICompoundSurface() = default;
  virtual void AttachOpenglObjects(uint32_t frameBuffer, uint32_t texture) = 0;
  virtual void FillSurface(const Color& color) = 0;
  virtual void ClearSurface(const Color& color) = 0;
  virtual void ActivateSlideShowMode(int32_t flag) = 0;
  virtual void SetSurfaceRadius(double radius) = 0;
  virtual void SetSurfaceCenterPoint(double latitude, double longitude) = 0;
  virtual void AssignStyle(const std::shared_ptr<IStyle>& style) = 0;
  virtual void AttachTileProvider(const std::shared_ptr<ITileProvider>& provider) = 0;
  virtual void SetFilter(int32_t filter) = 0;
  virtual bool RenderMap() = 0;
  virtual bool RenderObjects() = 0;
  virtual bool renderBinaryData(const std::shared_ptr<core::IBinaryResource>& resource,
                                const std::shared_ptr<IStyle>& style) = 0;
  virtual void AssignDataMask(const std::shared_ptr<core::IBinaryResource>& mask) = 0;
  virtual bool RenderGribMessage(const std::shared_ptr<parse::IGribMessage>& message1,
                                 const std::shared_ptr<parse::IGribMessage>& message2) = 0;
  virtual bool RenderSingleGribMessage(const std::shared_ptr<parse::IGribMessage>& message) = 0;
  virtual bool RenderIsolines(const std::shared_ptr<parse::IIsolinesContainer>& container) = 0;
  virtual bool DrawLegend(uint32_t x, uint32_t y) = 0;
  virtual bool DrawGeoFrame(const int32_t region[4], const Color& color) = 0;
  virtual bool DrawFrame(int32_t x, int32_t y, int32_t width, int32_t height, const Color& color) = 0;
  virtual bool DrawGeoCircle(double latitude, double longitude, int32_t radius, const Color& color) = 0;
  virtual bool DrawTimeStamp(const std::shared_ptr<parse::IGribMessage>& message) = 0;
  virtual bool DrawText(const char* text, int32_t x, int32_t y) = 0;
  virtual bool DrawSailRoute(const std::shared_ptr<core::IRoute>& route, const Color& color, uint8_t flags) = 0;
  virtual bool DrawRoutesCollection(const std::shared_ptr<core::IRouteCollection>& collection, const Color& color,
                                    uint8_t flags) = 0;
  virtual bool DropImage(const std::shared_ptr<ISurface>& image, double latitude, double longitude) = 0;
  // False when nothing was copied.
  virtual bool BlitSurface(int32_t unused, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual bool DropLegend(const std::shared_ptr<ISurface>& legend, uint32_t x, uint32_t y, int32_t width,
                          int32_t height) = 0;
  virtual bool Crop(uint32_t frameBuffer, uint32_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
                    double scale) = 0;
  virtual bool CropMapObjects(uint32_t frameBuffer, uint32_t texture, int32_t x, int32_t y, int32_t width,
                              int32_t height) = 0;
  // A new texture with a copy of the target; the caller owns it.
  virtual uint32_t CopyToTexture() = 0;
  virtual bool ExportToFile(const char* path, bool flip) = 0;
  virtual void ReadPixels(std::unique_ptr<uint8_t[]>& data, uint32_t& size) = 0;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual uint32_t Texture() const = 0;
  virtual uint32_t FrameBuffer() const = 0;
  virtual void SetFontPath(const char* path) = 0;
};

class ICompoundSurfaceFactory {
 public:
  virtual ~ICompoundSurfaceFactory() = default;
  virtual std::shared_ptr<ICompoundSurface> create(int32_t width, int32_t height) = 0;
  virtual std::shared_ptr<ICompoundSurface> createProxy(uint32_t frameBuffer, uint32_t texture, int32_t width,
                                                        int32_t height) = 0;
};

}  // namespace zarvo::render

#endif
