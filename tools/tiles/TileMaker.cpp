// Makes the chart's tile store from shorelines: the map layer (land and sea,
// anti-aliased) and the objects layer (the coastline drawn as a thin line on
// a transparent tile), for web-Mercator zoom levels 2 to a chosen maximum, in
// the store's format: an index of signed 32-bit little-endian entries after
// one leading byte, records of a 16-bit length followed by a 256 x 256 PNG
// without its first 24 bytes, and three whole sample tiles. Uniform tiles
// name a sample (1 land, 2 sea, 3 empty), so only coastal tiles take records.
//
// Input: shoreline polylines as GMT writes them ("> header" lines, then
// "longitude latitude" lines), longitudes within -180 to 180. The lines need
// not close: together they make the closed shorelines of every level (coast,
// lake, island in a lake, pond), so a point is land when an odd number of
// shorelines lies between it and the open sea. The open sea at 180 W on the
// equator is the reference; the state of a point is found by crossing counts
// along the 180 W meridian and then along its parallel.
//
// The output depends only on the input: threads work on whole tile rows and
// their results are written in a fixed order.
//
// usage: zarvoTileMaker <shorelines.txt> <output folder/> <max zoom>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "render/projection/Mercator.h"
#include "zarvoTileStore.h"

namespace store = zarvo::render::tile_store;
namespace mercator = zarvo::render::mercator;

namespace {

constexpr int kTile = store::kTileSize;
constexpr int kSubScanlines = 8;   // vertical samples per pixel row
constexpr int kLevels = 16;        // quantised coverage / alpha steps (4-bit palette)
constexpr double kLineWidth = 1.25;  // outline width in pixels
constexpr double kReferenceX = 1e-9;  // just east of 180 W, in world units

struct Rgb {
  uint8_t r, g, b;
};
// A calm chart that weather colours read well over.
constexpr Rgb kSea{201, 219, 231};
constexpr Rgb kLand{239, 235, 223};
constexpr Rgb kOutline{86, 104, 122};

struct Point {
  double x, y;  // world units: 0 .. 1 from 180 W eastward and from the northern edge southward
};
struct Edge {
  Point a, b;
};

Point ToWorld(double longitude, double latitude) {
  latitude = std::clamp(latitude, -mercator::kMaxTileLatitude, mercator::kMaxTileLatitude);
  return {(longitude + 180.0) / 360.0, (1.0 - mercator::OrdinateOf(latitude) / mercator::kPi) / 2.0};
}

std::vector<Edge> ReadShorelines(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<Edge> edges;
  std::string line;
  bool open = false;
  Point last{};
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '>' || line[0] == '#') {
      open = false;
      continue;
    }
    double longitude = 0, latitude = 0;
    if (std::sscanf(line.c_str(), "%lf %lf", &longitude, &latitude) != 2) {
      throw std::runtime_error("bad shoreline line: " + line);
    }
    const Point p = ToWorld(longitude, latitude);
    if (open && (p.x != last.x || p.y != last.y)) edges.push_back({last, p});
    last = p;
    open = true;
  }
  return edges;
}

// Where a horizontal line crosses an edge (half-open in y, so a line through
// a shared vertex counts it once).
bool CrossesRow(const Edge& e, double y, double& x) {
  if ((e.a.y <= y) == (e.b.y <= y)) return false;
  x = e.a.x + (y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
  return true;
}

bool CrossesColumn(const Edge& e, double x, double& y) {
  if ((e.a.x <= x) == (e.b.x <= x)) return false;
  y = e.a.y + (x - e.a.x) * (e.b.y - e.a.y) / (e.b.x - e.a.x);
  return true;
}

// Land or sea on the reference meridian, from the open sea on the equator.
class ReferenceMeridian {
 public:
  explicit ReferenceMeridian(const std::vector<Edge>& edges) {
    for (const Edge& e : edges) {
      double y = 0;
      if (CrossesColumn(e, kReferenceX, y)) crossings_.push_back(y);
    }
    std::sort(crossings_.begin(), crossings_.end());
  }
  bool IsLand(double y) const {
    const double equator = 0.5;
    const auto lo = std::upper_bound(crossings_.begin(), crossings_.end(), std::min(y, equator));
    const auto hi = std::upper_bound(crossings_.begin(), crossings_.end(), std::max(y, equator));
    return ((hi - lo) & 1) != 0;
  }

 private:
  std::vector<double> crossings_;
};

// One horizontal line through the world: its crossings east of the
// reference meridian and the state at the meridian.
struct Scanline {
  std::vector<double> crossings;  // pixel x, sorted
  bool landAtStart = false;
  // Land at pixel x: the start state flipped once per crossing before x.
  bool IsLandAt(double x) const {
    const auto n = std::lower_bound(crossings.begin(), crossings.end(), x) - crossings.begin();
    return landAtStart != ((n & 1) != 0);
  }
};

// Sub-scanlines of a tile row in increasing y, each crossing only the edges
// that span it.
class RowSweep {
 public:
  explicit RowSweep(const std::vector<Edge>& edges) : edges_(edges) {
    std::sort(edges_.begin(), edges_.end(),
              [](const Edge& p, const Edge& q) { return std::min(p.a.y, p.b.y) < std::min(q.a.y, q.b.y); });
  }
  // Fills the line at y; y must not decrease from call to call.
  void At(double y, bool landAtStart, double start, Scanline& line);

 private:
  std::vector<Edge> edges_;
  size_t next_ = 0;
  std::vector<const Edge*> active_;
};

void RowSweep::At(double y, bool landAtStart, double start, Scanline& line) {
  while (next_ < edges_.size() && std::min(edges_[next_].a.y, edges_[next_].b.y) <= y) active_.push_back(&edges_[next_++]);
  line.landAtStart = landAtStart;
  line.crossings.clear();
  size_t kept = 0;
  for (const Edge* e : active_) {
    if (std::max(e->a.y, e->b.y) < y) continue;  // passed: never crossed again
    active_[kept++] = e;
    double x = 0;
    if (CrossesRow(*e, y, x) && x > start) line.crossings.push_back(x);
  }
  active_.resize(kept);
  std::sort(line.crossings.begin(), line.crossings.end());
}

struct TileImage {
  std::array<uint8_t, kTile * kTile> levels{};  // 0 .. kLevels - 1
  bool Uniform(uint8_t& level) const {
    level = levels[0];
    return std::all_of(levels.begin(), levels.end(), [&](uint8_t v) { return v == level; });
  }
};

// Accumulates the land coverage of one pixel row of a tile from the spans of
// its sub-scanlines.
void AddSpans(const Scanline& line, double left, std::array<double, kTile + 1>& area,
              std::array<double, kTile + 1>& cover) {
  bool land = line.IsLandAt(left);
  auto it = std::upper_bound(line.crossings.begin(), line.crossings.end(), left);
  double start = 0.0;
  auto addSpan = [&](double a, double b) {
    if (b <= a) return;
    const int ia = static_cast<int>(a);
    const int ib = static_cast<int>(b);
    if (ia == ib) {
      area[ia] += b - a;
      return;
    }
    area[ia] += ia + 1 - a;
    cover[ia + 1] += 1.0;
    cover[ib] -= 1.0;
    if (ib < kTile) area[ib] += b - ib;
  };
  for (; it != line.crossings.end() && *it < left + kTile; ++it) {
    const double x = *it - left;
    if (land) addSpan(start, x);
    start = x;
    land = !land;
  }
  if (land) addSpan(start, kTile);
}

uint8_t Quantise(double value) {
  return static_cast<uint8_t>(std::clamp(value, 0.0, 1.0) * (kLevels - 1) + 0.5);
}

double SegmentDistance2(double px, double py, const Point& a, const Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - px, ey = a.y + t * dy - py;
  return ex * ex + ey * ey;
}

// The coastline as an anti-aliased line: alpha from the distance of each
// pixel centre to the nearest edge. Edges come in pixel units of the tile.
void DrawOutline(const std::vector<Edge>& edges, TileImage& image) {
  std::array<float, kTile * kTile> alpha{};
  const double reach = kLineWidth / 2.0 + 0.5;
  for (const Edge& e : edges) {
    // Long edges in short pieces keep the searched boxes small.
    const double length = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / 8.0)));
    for (int k = 0; k < pieces; ++k) {
      const Point a{e.a.x + (e.b.x - e.a.x) * k / pieces, e.a.y + (e.b.y - e.a.y) * k / pieces};
      const Point b{e.a.x + (e.b.x - e.a.x) * (k + 1) / pieces, e.a.y + (e.b.y - e.a.y) * (k + 1) / pieces};
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
      const int x1 = std::min(kTile - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
      const int y1 = std::min(kTile - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const double d2 = SegmentDistance2(x + 0.5, y + 0.5, a, b);
          if (d2 >= reach * reach) continue;
          const float value = static_cast<float>(std::min(reach - std::sqrt(d2), 1.0));
          float& slot = alpha[static_cast<size_t>(y) * kTile + x];
          slot = std::max(slot, value);
        }
      }
    }
  }
  for (size_t i = 0; i < alpha.size(); ++i) image.levels[i] = Quantise(alpha[i]);
}

// A 256 x 256 four-bit palette PNG of the levels: the map layer blends sea to
// land, the objects layer the outline colour from transparent to opaque.
std::vector<uint8_t> EncodePng(const TileImage& image, bool outline) {
  std::vector<uint8_t> out;
  out.reserve(16384);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + size);
      },
      nullptr);
  png_set_IHDR(png, info, kTile, kTile, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, kLevels> palette{};
  std::array<png_byte, kLevels> transparency{};
  for (int i = 0; i < kLevels; ++i) {
    const double t = static_cast<double>(i) / (kLevels - 1);
    auto mix = [t](uint8_t from, uint8_t to) { return static_cast<png_byte>(std::lround(from + (to - from) * t)); };
    if (outline) {
      palette[i] = {kOutline.r, kOutline.g, kOutline.b};
      transparency[i] = static_cast<png_byte>(std::lround(255.0 * t));
    } else {
      palette[i] = {mix(kSea.r, kLand.r), mix(kSea.g, kLand.g), mix(kSea.b, kLand.b)};
    }
  }
  png_set_PLTE(png, info, palette.data(), kLevels);
  if (outline) png_set_tRNS(png, info, transparency.data(), kLevels, nullptr);
  png_set_compression_level(png, 9);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_write_info(png, info);
  png_set_packing(png);
  for (int y = 0; y < kTile; ++y) {
    png_write_row(png, const_cast<png_bytep>(image.levels.data() + static_cast<size_t>(y) * kTile));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

TileImage Solid(uint8_t level) {
  TileImage image;
  image.levels.fill(level);
  return image;
}

// One layer's index, kept in memory, and its tiles file, written as records
// come.
class LayerWriter {
 public:
  // Entries start as -1, no tile: zoom levels left out serve nothing.
  LayerWriter(std::string indexPath, const std::string& tilesPath)
      : indexPath_(std::move(indexPath)),
        index_(static_cast<size_t>(1 + 4 * store::LevelStart(store::kMaxZoom + 1)), 0xFF),
        tiles_(tilesPath, std::ios::binary | std::ios::trunc) {
    index_[0] = 0;
    if (!tiles_) throw std::runtime_error("cannot write " + tilesPath);
  }
  void SetSample(int zoom, int x, int y, int32_t sample) { SetEntry(zoom, x, y, sample); }
  void AddRecord(int zoom, int x, int y, const std::vector<uint8_t>& png) {
    const size_t body = png.size() - store::kPngHeadSize;
    if (body > store::kMaxRecordBody) throw std::runtime_error("a tile does not fit the record buffer");
    if (size_ > static_cast<uint64_t>(INT32_MAX) - 2 - body) throw std::runtime_error("the tiles file is too large");
    const uint8_t length[2] = {static_cast<uint8_t>(body & 0xFF), static_cast<uint8_t>(body >> 8)};
    tiles_.write(reinterpret_cast<const char*>(length), 2);
    tiles_.write(reinterpret_cast<const char*>(png.data() + store::kPngHeadSize), static_cast<std::streamsize>(body));
    SetEntry(zoom, x, y, static_cast<int32_t>(size_));
    size_ += 2 + body;
    ++records_;
  }
  void Finish() {
    tiles_.close();
    if (!tiles_) throw std::runtime_error("cannot write the tiles file");
    std::ofstream out(indexPath_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(index_.data()), static_cast<std::streamsize>(index_.size()));
    if (!out) throw std::runtime_error("cannot write " + indexPath_);
  }
  size_t records() const { return records_; }

 private:
  void SetEntry(int zoom, int x, int y, int32_t value) {
    const int64_t at = store::IndexEntryOffset(zoom, x, y);
    for (int i = 0; i < 4; ++i) {
      index_[static_cast<size_t>(at + i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
  }

  std::string indexPath_;
  std::vector<uint8_t> index_;
  std::ofstream tiles_;
  uint64_t size_ = 0;
  size_t records_ = 0;
};

struct TileResult {
  int32_t mapSample = 0;      // 0: mapPng holds a record
  int32_t objectsSample = 0;  // 0: objectsPng holds a record
  std::vector<uint8_t> mapPng, objectsPng;
};

class ZoomLevel {
 public:
  ZoomLevel(const std::vector<Edge>& edges, const ReferenceMeridian& meridian, int zoom)
      : meridian_(meridian), zoom_(zoom), side_(1 << zoom), scale_(static_cast<double>(kTile) * side_) {
    rows_.resize(static_cast<size_t>(side_));
    coastal_.assign(static_cast<size_t>(side_) * side_, false);
    const double reach = kLineWidth + 1.0;
    for (const Edge& world : edges) {
      const Edge e{{world.a.x * scale_, world.a.y * scale_}, {world.b.x * scale_, world.b.y * scale_}};
      const int tx0 = TileOf(std::min(e.a.x, e.b.x) - reach), tx1 = TileOf(std::max(e.a.x, e.b.x) + reach);
      const int ty0 = TileOf(std::min(e.a.y, e.b.y) - reach), ty1 = TileOf(std::max(e.a.y, e.b.y) + reach);
      for (int ty = ty0; ty <= ty1; ++ty) {
        rows_[static_cast<size_t>(ty)].push_back(e);
        for (int tx = tx0; tx <= tx1; ++tx) coastal_[static_cast<size_t>(ty) * side_ + tx] = true;
      }
    }
  }

  std::vector<TileResult> MakeRow(int ty) const {
    const std::vector<Edge>& edges = rows_[static_cast<size_t>(ty)];
    std::vector<TileResult> results(static_cast<size_t>(side_));
    std::vector<int> coastal;
    for (int tx = 0; tx < side_; ++tx) {
      if (coastal_[static_cast<size_t>(ty) * side_ + tx]) coastal.push_back(tx);
    }
    // Tiles without shoreline are one colour: the state at their centre.
    const Scanline middle = MakeScanline(edges, ty * kTile + kTile / 2 + 0.5 / kSubScanlines);
    for (int tx = 0; tx < side_; ++tx) {
      results[static_cast<size_t>(tx)].mapSample =
          middle.IsLandAt(tx * kTile + kTile / 2.0) ? store::kLandSample : store::kSeaSample;
      results[static_cast<size_t>(tx)].objectsSample = store::kEmptySample;
    }
    if (coastal.empty()) return results;

    RowSweep sweep(edges);
    Scanline line;
    std::vector<TileImage> maps(coastal.size());
    std::vector<std::array<double, kTile + 1>> area(coastal.size()), cover(coastal.size());
    for (int py = 0; py < kTile; ++py) {
      for (size_t i = 0; i < coastal.size(); ++i) {
        area[i].fill(0.0);
        cover[i].fill(0.0);
      }
      for (int s = 0; s < kSubScanlines; ++s) {
        const double y = ty * kTile + py + (s + 0.5) / kSubScanlines;
        sweep.At(y, meridian_.IsLand(y / scale_), kReferenceX * scale_, line);
        for (size_t i = 0; i < coastal.size(); ++i) AddSpans(line, coastal[i] * kTile, area[i], cover[i]);
      }
      for (size_t i = 0; i < coastal.size(); ++i) {
        double running = 0;
        for (int px = 0; px < kTile; ++px) {
          running += cover[i][static_cast<size_t>(px)];
          maps[i].levels[static_cast<size_t>(py) * kTile + px] =
              Quantise((running + area[i][static_cast<size_t>(px)]) / kSubScanlines);
        }
      }
    }
    const std::vector<std::vector<Edge>> outlines = ColumnEdges(edges, coastal, ty);
    for (size_t i = 0; i < coastal.size(); ++i) {
      const int tx = coastal[i];
      TileResult& result = results[static_cast<size_t>(tx)];
      uint8_t level = 0;
      if (maps[i].Uniform(level) && (level == 0 || level == kLevels - 1)) {
        result.mapSample = level == 0 ? store::kSeaSample : store::kLandSample;
      } else {
        result.mapSample = 0;
        result.mapPng = EncodePng(maps[i], false);
      }
      TileImage outline;
      DrawOutline(outlines[i], outline);
      if (outline.Uniform(level) && level == 0) {
        result.objectsSample = store::kEmptySample;
      } else {
        result.objectsSample = 0;
        result.objectsPng = EncodePng(outline, true);
      }
    }
    return results;
  }

  int side() const { return side_; }

 private:
  int TileOf(double pixel) const { return std::clamp(static_cast<int>(std::floor(pixel / kTile)), 0, side_ - 1); }

  Scanline MakeScanline(const std::vector<Edge>& edges, double y) const {
    Scanline line;
    line.landAtStart = meridian_.IsLand(y / scale_);
    const double start = kReferenceX * scale_;
    for (const Edge& e : edges) {
      double x = 0;
      if (CrossesRow(e, y, x) && x > start) line.crossings.push_back(x);
    }
    std::sort(line.crossings.begin(), line.crossings.end());
    return line;
  }

  // The edges near each coastal tile of a row, in the tile's own pixels.
  std::vector<std::vector<Edge>> ColumnEdges(const std::vector<Edge>& edges, const std::vector<int>& coastal,
                                             int ty) const {
    std::vector<int> slot(static_cast<size_t>(side_), -1);
    for (size_t i = 0; i < coastal.size(); ++i) slot[static_cast<size_t>(coastal[i])] = static_cast<int>(i);
    std::vector<std::vector<Edge>> columns(coastal.size());
    const double reach = kLineWidth + 1.0;
    const double top = ty * kTile - reach, bottom = (ty + 1) * kTile + reach;
    for (const Edge& e : edges) {
      if (std::max(e.a.y, e.b.y) < top || std::min(e.a.y, e.b.y) > bottom) continue;
      const int tx0 = TileOf(std::min(e.a.x, e.b.x) - reach), tx1 = TileOf(std::max(e.a.x, e.b.x) + reach);
      for (int tx = tx0; tx <= tx1; ++tx) {
        const int i = slot[static_cast<size_t>(tx)];
        if (i < 0) continue;
        const double dx = tx * kTile, dy = ty * kTile;
        columns[static_cast<size_t>(i)].push_back({{e.a.x - dx, e.a.y - dy}, {e.b.x - dx, e.b.y - dy}});
      }
    }
    return columns;
  }

  const ReferenceMeridian& meridian_;
  int zoom_;
  int side_;
  double scale_;
  std::vector<std::vector<Edge>> rows_;  // edges near each tile row, in pixels
  std::vector<bool> coastal_;
};

void WriteSample(const std::string& path, const TileImage& image, bool outline) {
  const std::vector<uint8_t> png = EncodePng(image, outline);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

unsigned ThreadCount() {
  if (const char* value = std::getenv("ZARVO_TILE_THREADS")) return std::max(1, std::atoi(value));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: zarvoTileMaker <shorelines.txt> <output folder/> <max zoom 2-10>\n";
    return 2;
  }
  try {
    const std::string folder = argv[2];
    const int maxZoom = std::atoi(argv[3]);
    if (maxZoom < store::kMinZoom || maxZoom > store::kMaxZoom) throw std::runtime_error("max zoom must be 2 to 10");
    const std::vector<Edge> edges = ReadShorelines(argv[1]);
    if (edges.empty()) throw std::runtime_error("no shorelines in the input");
    const ReferenceMeridian meridian(edges);

    LayerWriter map(store::StorePath(folder, store::Layer::Map, store::FileKind::Index),
                    store::StorePath(folder, store::Layer::Map, store::FileKind::Tiles));
    LayerWriter objects(store::StorePath(folder, store::Layer::Objects, store::FileKind::Index),
                        store::StorePath(folder, store::Layer::Objects, store::FileKind::Tiles));
    const unsigned threads = ThreadCount();
    const auto started = std::chrono::steady_clock::now();
    for (int zoom = store::kMinZoom; zoom <= maxZoom; ++zoom) {
      const ZoomLevel level(edges, meridian, zoom);
      // Rows are made in parallel in batches and written in order.
      const int batch = static_cast<int>(threads) * 4;
      for (int first = 0; first < level.side(); first += batch) {
        const int count = std::min(batch, level.side() - first);
        std::vector<std::vector<TileResult>> rows(static_cast<size_t>(count));
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t) {
          workers.emplace_back([&] {
            for (int i = next++; i < count; i = next++) rows[static_cast<size_t>(i)] = level.MakeRow(first + i);
          });
        }
        for (auto& worker : workers) worker.join();
        for (int i = 0; i < count; ++i) {
          const int ty = first + i;
          for (int tx = 0; tx < level.side(); ++tx) {
            const TileResult& tile = rows[static_cast<size_t>(i)][static_cast<size_t>(tx)];
            if (tile.mapSample != 0) map.SetSample(zoom, tx, ty, tile.mapSample);
            else map.AddRecord(zoom, tx, ty, tile.mapPng);
            if (tile.objectsSample != 0) objects.SetSample(zoom, tx, ty, tile.objectsSample);
            else objects.AddRecord(zoom, tx, ty, tile.objectsPng);
          }
        }
      }
      std::cerr << "zoom " << zoom << ": " << map.records() << " map and " << objects.records()
                << " objects records so far, " << std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::steady_clock::now() - started).count() << " s\n";
    }
    map.Finish();
    objects.Finish();
    WriteSample(store::SamplePath(folder, store::kLandSample), Solid(kLevels - 1), false);
    WriteSample(store::SamplePath(folder, store::kSeaSample), Solid(0), false);
    WriteSample(store::SamplePath(folder, store::kEmptySample), Solid(0), true);
  } catch (const std::exception& error) {
    std::cerr << "zarvoTileMaker: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
