/*
 * Turns strings into textured quads. The constructor rasterises the font into one texture per
 * glyph and keeps the unscaled metrics in a map that layout, measure and draw all read. draw asks
 * layout for the boxes, then writes each one into the same small vertex buffer and draws it before
 * the next. The OpenGL context must be current for construction, drawing and destruction.
 */
#include "render/drawing/TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "common/LogDebugMessage.h"
#include "render/shaders/ShaderRegistry.h"

namespace zarvo::render {
namespace {

// A Unicode code point, used only to look the glyph up; the map stores it under kDegreeByte.
constexpr FT_ULong kDegreeSign = 0x00B0;
constexpr int kFloatsPerVertex = 4;
constexpr int kVerticesPerGlyph = 6;
constexpr GLsizeiptr kQuadBytes = sizeof(float) * kFloatsPerVertex * kVerticesPerGlyph;

// Copies the slot's bitmap into a new texture, because the next FT_Load_Char overwrites the slot.
// The caller owns the texture, which stays bound.
GlyphInfo UploadGlyph(const FT_GlyphSlot slot) {
  GlyphInfo info;
  glGenTextures(1, &info.texture);
  glBindTexture(GL_TEXTURE_2D, info.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(slot->bitmap.width),
               static_cast<GLsizei>(slot->bitmap.rows), 0, GL_RED, GL_UNSIGNED_BYTE, slot->bitmap.buffer);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // This filter reads mipmap levels, so the texture is incomplete until glGenerateMipmap has built
  // them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glGenerateMipmap(GL_TEXTURE_2D);
  info.sizeX = static_cast<int32_t>(slot->bitmap.width);
  info.sizeY = static_cast<int32_t>(slot->bitmap.rows);
  info.bearingX = slot->bitmap_left;
  info.bearingY = slot->bitmap_top;
  // FreeType gives the advance in 26.6 fixed point: 1664 means 26 pixels.
  info.advance = static_cast<uint32_t>(slot->advance.x);
  return info;
}

}  // namespace

TextRenderer::TextRenderer(int32_t width, int32_t height, const char* fontFilePath, bool blend)
    : program_(GetShader(ShaderId::Text)), width_(width), height_(height), blend_(blend) {
  setProjection();
  loadGlyphs(fontFilePath);
  createBuffers();
}

// All bits set marks an OpenGL name that was never generated. Entries with texture 0 come from
// glyph(), which inserts an empty one for an unknown character, and own nothing.
TextRenderer::~TextRenderer() {
  if (vertexArray_ != ~GLuint{0}) {
    glDeleteVertexArrays(1, &vertexArray_);
  }
  if (vertexBuffer_ != ~GLuint{0}) {
    glDeleteBuffers(1, &vertexBuffer_);
  }
  for (auto& entry : glyphs_) {
    if (entry.second.texture != 0) {
      glDeleteTextures(1, &entry.second.texture);
    }
  }
}

// y points up: y = 0 is the bottom edge of the target.
void TextRenderer::setProjection() {
  if (!program_) {
    return;
  }
  // Maps pixels to clip space: with a width of 800, x = 200 becomes -0.5.
  const glm::mat4 projection =
      glm::ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -1.0f, 1.0f);
  program_->use();
  program_->setUniformMatrix4("projection", 1, false, glm::value_ptr(projection));
}

void TextRenderer::loadGlyphs(const char* fontFilePath) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    LogDebugMessage("FT_Init_FreeType FAILED!");
    return;
  }
  FT_Face face = nullptr;
  if (fontFilePath == nullptr || FT_New_Face(library, fontFilePath, 0, &face) != 0) {
    LogDebugMessage("FT_New_Face FAILED! fontFilePath = '%s'", fontFilePath != nullptr ? fontFilePath : "");
    FT_Done_FreeType(library);
    return;
  }
  // A width of 0 makes FreeType take the width from the height.
  FT_Set_Pixel_Sizes(face, 0, kPixelSize);
  // Bitmap rows follow each other without padding. Under the default alignment of 4, a row 5
  // pixels wide would be read as 8 bytes and the glyph would come out sheared.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int code = 0; code < 128; ++code) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) == 0) {
      glyphs_[static_cast<signed char>(code)] = UploadGlyph(face->glyph);
    }
  }
  if (FT_Load_Char(face, kDegreeSign, FT_LOAD_RENDER) == 0) {
    // As a signed char 0xF8 is -8, so this key cannot collide with the codes 0 to 127.
    glyphs_[static_cast<signed char>(kDegreeByte)] = UploadGlyph(face->glyph);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // The face goes first, since closing the library would destroy it too.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

void TextRenderer::createBuffers() {
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Reserves room for one quad without data; draw refills it for each character.
  glBufferData(GL_ARRAY_BUFFER, kQuadBytes, nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  // One attribute carries all four floats: x and y, then the texture coordinates.
  glVertexAttribPointer(0, kFloatsPerVertex, GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
}

// The pen starts at whole pixels and moves by whole pixels.
std::vector<GlyphQuad> TextRenderer::layout(const std::string& text, float x, float y, float scale) {
  std::vector<GlyphQuad> quads;
  quads.reserve(text.size());
  auto penX = static_cast<int32_t>(x);
  const auto penY = static_cast<int32_t>(y);
  for (char character : text) {
    // An unknown character yields zero metrics, so its quad has no area and the pen stays put.
    const GlyphInfo& g = glyph(character);
    GlyphQuad quad;
    quad.penX = penX;
    quad.left = static_cast<float>(g.bearingX) * scale + static_cast<float>(penX);
    // The part of the glyph below the baseline lowers the box. With sizeY 40, bearingY 30, scale
    // 0.5 and penY 100, bottom is 95 and top is 115.
    quad.bottom = static_cast<float>(penY) - static_cast<float>(g.sizeY - g.bearingY) * scale;
    quad.right = quad.left + static_cast<float>(g.sizeX) * scale;
    quad.top = quad.bottom + static_cast<float>(g.sizeY) * scale;
    quads.push_back(quad);
    // Fractions are dropped twice: an advance of 1700 gives 26 pixels, and at scale 0.6 a pen at
    // 10 moves by 15.6 to 25.
    penX = static_cast<int32_t>(static_cast<float>(penX) + static_cast<float>(g.advance >> 6) * scale);
  }
  return quads;
}

bool TextRenderer::draw(const TextItem& item) {
  if (!program_ || glyphCount() == 0 || item.text.empty()) {
    return false;
  }
  // The viewport must match the projection's size for one unit to equal one pixel.
  glViewport(0, 0, width_, height_);
  if (blend_) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  // The program is shared by every renderer, so each draw sets its own
  // projection rather than relying on the one set when it was made.
  setProjection();
  program_->setUniform3f("textColor", item.red, item.green, item.blue);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);

  const std::vector<GlyphQuad> quads = layout(item.text, item.x, item.y, item.scale);
  // layout returns one quad per character, so the same index serves the quads and the text.
  for (size_t i = 0; i < quads.size(); ++i) {
    const GlyphQuad& q = quads[i];
    // The first bitmap row is the glyph's top and lies at texture coordinate 0, so the top corners
    // take 0 and the bottom ones 1.
    const float vertices[kVerticesPerGlyph][kFloatsPerVertex] = {
        {q.left, q.top, 0.0f, 0.0f},  {q.left, q.bottom, 0.0f, 1.0f}, {q.right, q.bottom, 1.0f, 1.0f},
        {q.left, q.top, 0.0f, 0.0f},  {q.right, q.bottom, 1.0f, 1.0f}, {q.right, q.top, 1.0f, 0.0f},
    };
    glBindTexture(GL_TEXTURE_2D, glyph(item.text[i]).texture);
    glBufferSubData(GL_ARRAY_BUFFER, 0, kQuadBytes, vertices);
    glDrawArrays(GL_TRIANGLES, 0, kVerticesPerGlyph);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_BLEND);
  return true;
}

// Unlike layout, this sums without cutting to whole pixels after each character. An empty text
// measures 0 by 0.
void TextRenderer::measure(const std::string& text, float scale, int32_t* width, int32_t* height) {
  float sum = 0.0f;
  float tallest = 0.0f;
  for (char character : text) {
    const GlyphInfo& g = glyph(character);
    // The terms are added as unsigned 32-bit numbers before the shift.
    const uint32_t span = g.advance + static_cast<uint32_t>(g.bearingX) + static_cast<uint32_t>(g.sizeX);
    sum += static_cast<float>(span >> 6) * scale;
    tallest = std::max(tallest, static_cast<float>(g.sizeY) * scale);
  }
  // Adding 0.5 before floor rounds to the nearest pixel: 12.4 gives 12 and 12.5 gives 13.
  if (width != nullptr) {
    *width = static_cast<int32_t>(std::floor(sum + 0.5f));
  }
  if (height != nullptr) {
    *height = static_cast<int32_t>(std::floor(tallest + 0.5f));
  }
}

}  // namespace zarvo::render
