#ifndef ZARVO_RENDER_COMPOUND_SURFACE_H
#define ZARVO_RENDER_COMPOUND_SURFACE_H

#include <memory>
#include <mutex>

#include "render/interfaces/ICompoundSurface.h"

namespace zarvo::render {

class PolylineRenderer;
class SailRouteSurface;
class TextRenderer;

// The surface behind a SurfaceHandle. Colour fields, depth data, routes and
// legends render into temporary surfaces of their own and are copied onto the
// target; lines, circles and texts are drawn straight into it. Every drawing
// step ends with FlushOpenGL, so the caller's framebuffer holds the result.
class CompoundSurface final : public ICompoundSurface {
 public:
  static constexpr int32_t kInitialRadius = 512;
  static constexpr int32_t kInitialFilter = 1;
  // Box width and row height of the legend DrawLegend makes.
  static constexpr int32_t kLegendBoxSize = 18;
  // Glyphs are drawn through a multisample surface (four RGBA8 samples a
  // pixel) of at most this size: a large view is drawn in bands of rows.
  static constexpr int64_t kMultisampleBandBytes = int64_t{16} << 20;
  static constexpr int64_t kMultisampleBytesPerPixel = 16;
  // Rows drawn beyond a band on either side.
  static constexpr int32_t kBandMargin = 4;

  // Proxy over the caller's framebuffer object and colour texture.
  CompoundSurface(uint32_t frameBuffer, uint32_t texture, int32_t width, int32_t height);
  // Own framebuffer, or framebuffer 0 when the caller declared its context external.
  CompoundSurface(int32_t width, int32_t height);
  ~CompoundSurface() override;
  CompoundSurface(const CompoundSurface&) = delete;
  CompoundSurface& operator=(const CompoundSurface&) = delete;

  void AttachOpenglObjects(uint32_t frameBuffer, uint32_t texture) override;
  void FillSurface(const Color& color) override;
  void ClearSurface(const Color& color) override;
  void ActivateSlideShowMode(int32_t flag) override { slideShow_ = flag; }
  void SetSurfaceRadius(double radius) override;
  void SetSurfaceCenterPoint(double latitude, double longitude) override;
  void AssignStyle(const std::shared_ptr<IStyle>& style) override;
  void AttachTileProvider(const std::shared_ptr<ITileProvider>& provider) override;
  void SetFilter(int32_t filter) override { filter_ = filter; }
  bool RenderMap() override;
  bool RenderObjects() override;
  bool renderBinaryData(const std::shared_ptr<core::IBinaryResource>& resource,
                        const std::shared_ptr<IStyle>& style) override;
  void AssignDataMask(const std::shared_ptr<core::IBinaryResource>& mask) override { dataMask_ = mask; }
  bool RenderGribMessage(const std::shared_ptr<parse::IGribMessage>& message1,
                         const std::shared_ptr<parse::IGribMessage>& message2) override;
  bool RenderSingleGribMessage(const std::shared_ptr<parse::IGribMessage>& message) override;
  bool RenderIsolines(const std::shared_ptr<parse::IIsolinesContainer>& container) override;
  bool DrawLegend(uint32_t x, uint32_t y) override;
  bool DrawGeoFrame(const int32_t region[4], const Color& color) override;
  bool DrawFrame(int32_t x, int32_t y, int32_t width, int32_t height, const Color& color) override;
  bool DrawGeoCircle(double latitude, double longitude, int32_t radius, const Color& color) override;
  bool DrawTimeStamp(const std::shared_ptr<parse::IGribMessage>& message) override;
  bool DrawText(const char* text, int32_t x, int32_t y) override;
  bool DrawSailRoute(const std::shared_ptr<core::IRoute>& route, const Color& color, uint8_t flags) override;
  bool DrawRoutesCollection(const std::shared_ptr<core::IRouteCollection>& collection, const Color& color,
                            uint8_t flags) override;
  bool DropImage(const std::shared_ptr<ISurface>& image, double latitude, double longitude) override;
  bool BlitSurface(int32_t unused, int32_t x, int32_t y, int32_t width, int32_t height) override;
  bool DropLegend(const std::shared_ptr<ISurface>& legend, uint32_t x, uint32_t y, int32_t width,
                  int32_t height) override;
  bool Crop(uint32_t frameBuffer, uint32_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
            double scale) override;
  bool CropMapObjects(uint32_t frameBuffer, uint32_t texture, int32_t x, int32_t y, int32_t width,
                      int32_t height) override;
  uint32_t CopyToTexture() override;
  bool ExportToFile(const char* path, bool flip) override;
  void ReadPixels(std::unique_ptr<uint8_t[]>& data, uint32_t& size) override;
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  uint32_t Texture() const override;
  uint32_t FrameBuffer() const override;
  void SetFontPath(const char* path) override;

  // Inspection of the view and drawing state.
  int32_t Radius() const { return radius_; }
  double CenterLatitude() const { return centerLatitude_; }
  double CenterLongitude() const { return centerLongitude_; }
  int32_t SlideShow() const { return slideShow_; }
  int32_t Filter() const { return filter_; }
  std::shared_ptr<IStyle> Style() const { return style_; }
  std::shared_ptr<ITileProvider> TileProvider() const { return tileProvider_; }
  std::shared_ptr<ISurface> Target() const { return target_; }
  std::shared_ptr<ISurface> CachedLegend() const { return legend_; }

  // Waits until the graphics processor has finished everything so far.
  static void FlushOpenGL();
  // The rows of a band in which a field of the view is drawn: the whole
  // height unless it is drawn multisampled (see kMultisampleBandBytes).
  static int32_t BandRows(int32_t width, int32_t height, bool multisampled);

 private:
  PolylineRenderer& Polylines();
  // True when the radius and centre make a Mercator view (see MercatorConvertCoordinate::IsValidView).
  bool HasView() const;
  bool CropOutside(int32_t x, int32_t y, int32_t width, int32_t height) const;
  bool CopyRouteSurface(const std::shared_ptr<SailRouteSurface>& routes);
  bool RenderTileLayer(bool objects);

  std::shared_ptr<core::IBinaryResource> dataMask_;
  std::shared_ptr<ISurface> target_;
  std::shared_ptr<ISurface> legend_;
  std::shared_ptr<ITileProvider> tileProvider_;
  std::shared_ptr<TextRenderer> textRenderer_;
  std::shared_ptr<PolylineRenderer> polylineRenderer_;
  std::shared_ptr<IStyle> style_;
  int32_t width_;
  int32_t height_;
  int32_t radius_ = kInitialRadius;
  double centerLatitude_ = 0.0;
  double centerLongitude_ = 0.0;
  int32_t slideShow_ = 0;
  std::recursive_mutex surfaceMutex_;
  std::recursive_mutex tileMutex_;
  int32_t filter_ = kInitialFilter;
};

}  // namespace zarvo::render

#endif
