#ifndef ZARVO_RENDER_TILE_SAMPLE_H
#define ZARVO_RENDER_TILE_SAMPLE_H

#include <cstdint>
#include <vector>

namespace zarvo::render {

// One whole-tile sample (land, sea or empty) as read from its file, with the
// PNG head restored. Loaded once per tile surface, on first use.
struct TileSample {
  bool tried = false;  // a sample that could not be loaded stays empty
  std::vector<uint8_t> data;
  int32_t length = 0;
};

}  // namespace zarvo::render

#endif
