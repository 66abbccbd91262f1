#ifndef ZARVO_RENDER_TEXT_RENDERER_H
#define ZARVO_RENDER_TEXT_RENDERER_H

#include <GL/glew.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/interfaces/IShader.h"

namespace zarvo::render {

// One rasterised character.
struct GlyphInfo {
  GLuint texture = 0;  // 0 for a character without a glyph
  int32_t sizeX = 0;
  int32_t sizeY = 0;
  int32_t bearingX = 0;
  int32_t bearingY = 0;
  uint32_t advance = 0;  // in 1/64 pixel
};

// What draw takes: x from the left edge and y from the bottom edge of the
// target (the baseline), a scale applied to the 48-pixel glyphs, and a colour.
struct TextItem {
  std::string text;
  float x = 0.0f;
  float y = 0.0f;
  float scale = 1.0f;
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
};

// The box one character is drawn into, in target pixels (y up).
struct GlyphQuad {
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  int32_t penX = 0;  // pen position the character starts at
};

// Draws short single-line texts with one textured quad per character. The
// codes 0-127 of the font are rasterised once at 48 pixels; the byte 0xF8,
// which the temperature unit names use for the degree sign, gets the font's
// degree sign. Any other byte outside 0-127 draws nothing and takes no room.
class TextRenderer {
 public:
  static constexpr int kPixelSize = 48;
  static constexpr char kDegreeByte = static_cast<char>(0xF8);

  TextRenderer(int32_t width, int32_t height, const char* fontFilePath, bool blend);
  virtual ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // False when nothing was drawn: no font loaded or an empty text.
  bool draw(const TextItem& item);
  // Laid-out width and the tallest glyph height; each written only when given.
  void measure(const std::string& text, float scale, int32_t* width, int32_t* height);
  // Where draw puts each character of the text.
  std::vector<GlyphQuad> layout(const std::string& text, float x, float y, float scale);

  const GlyphInfo& glyph(char character) { return glyphs_[static_cast<signed char>(character)]; }
  size_t glyphCount() const { return glyphs_.size(); }

 private:
  void setProjection();
  void loadGlyphs(const char* fontFilePath);
  void createBuffers();

  std::shared_ptr<IShader> program_;
  std::map<signed char, GlyphInfo> glyphs_;
  GLuint vertexArray_ = ~GLuint{0};
  GLuint vertexBuffer_ = ~GLuint{0};
  int32_t width_;
  int32_t height_;
  bool blend_;
};

}  // namespace zarvo::render

#endif
