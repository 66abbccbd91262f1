/*
 * Keeps a colour texture attached to a framebuffer, draws other surfaces into it and reads it back
 * to memory. The copying methods follow one path: bind this framebuffer as target, pick a shader
 * program, bind the source's texture to unit 0, set the viewport to the target rectangle and draw
 * a quad through a short-lived QuadBuffers. A translucent Fill takes the same path by way of a
 * temporary surface and CopyFrom. The mutex belongs to one surface, while bindings, viewport and
 * blend state belong to the OpenGL context, which must be current on the calling thread.
 */
#include "render/surfaces/OpenGLSurface.h"

#include <SOIL/SOIL.h>

#include <algorithm>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "common/LogDebugMessage.h"
#include "render/gl/GlErrorCheck.h"
#include "render/projection/Mercator.h"
#include "render/gl/PrintTrace.h"
#include "render/shaders/ShaderRegistry.h"

namespace zarvo::render {
namespace {

constexpr const char* kOpenGLSurfaceSource = "Source/Internal/Implementation/Surfaces/OpenGLSurface";
// Samples per pixel of a multisampled surface; the texture is allocated with this number.
constexpr GLsizei kSamples = 4;

// Serves the trace output alone: the name is logged, not kept to restore the binding later.
GLint CurrentFrameBuffer() {
  GLint name = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
  return name;
}

// Maps 0..255 to the 0..1 range that glClearColor takes: 255 gives 1.0 and 128 gives about 0.502.
float Channel(uint8_t value) { return value / 255.0f; }

// The result is source x alpha + target x (1 - alpha), so a source alpha of 0 leaves the target as
// it was and 1 replaces it. The state stays on for the whole context until glDisable(GL_BLEND).
void EnableAlphaBlending() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Vertex arrays and buffers for a quad, made and deleted around one draw.
class QuadBuffers {
 public:
  QuadBuffers() {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &elementBuffer_);
    // The vertex array must be bound before upload and the attribute calls, because it records the
    // element buffer and the attribute layout that glDrawElements then uses.
    glBindVertexArray(vertexArray_);
  }
  ~QuadBuffers() {
    // Unbinding the vertex array first keeps the following buffer calls from touching its recorded
    // state.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &elementBuffer_);
  }
  QuadBuffers(const QuadBuffers&) = delete;
  QuadBuffers& operator=(const QuadBuffers&) = delete;

  void upload(const float* vertices, size_t bytes) {
    // Two triangles sharing the diagonal from corner 1 to corner 3. The vertices must therefore
    // come in the order top right, bottom right, bottom left, top left.
    static const GLuint kIndices[] = {0, 1, 3, 1, 2, 3};
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kIndices, kIndices, GL_STATIC_DRAW);
  }

 private:
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint elementBuffer_ = 0;
};

}  // namespace

// With owns_ false the destructor leaves both names alone, so the caller must keep them alive as
// long as the proxy is used. multisampled_ stays false, so a proxy's texture is bound as a plain
// 2D texture when it is copied.
OpenGLSurface::OpenGLSurface(GLuint frameBuffer, GLuint texture, int32_t width, int32_t height)
    : frameBuffer_(frameBuffer), texture_(texture), owns_(false), width_(width), height_(height) {}

OpenGLSurface::OpenGLSurface(int32_t width, int32_t height, const uint8_t* pixels)
    : owns_(true), width_(width), height_(height) {
  GenerateFrameBuffer(pixels);
}

OpenGLSurface::OpenGLSurface(int32_t width, int32_t height, bool multisampled)
    : owns_(true), width_(width), height_(height), multisampled_(multisampled) {
  if (multisampled) {
    GenerateMultisampleFrameBuffer();
  } else {
    GenerateFrameBuffer(nullptr);
  }
}

OpenGLSurface::~OpenGLSurface() {
  if (owns_) {
    ReleaseFrameBuffer();
  }
}

// Resets the names to kNone after deletion, so a second call does nothing. kNone is not 0 because
// 0 is a valid framebuffer name, that of the default framebuffer.
void OpenGLSurface::ReleaseFrameBuffer() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (texture_ != kNone) {
    glDeleteTextures(1, &texture_);
    texture_ = kNone;
  }
  if (frameBuffer_ != kNone) {
    glDeleteFramebuffers(1, &frameBuffer_);
    frameBuffer_ = kNone;
  }
}

void OpenGLSurface::GenerateFrameBuffer(const uint8_t* pixels) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  PrintTrace("m_surfaceFrameBuffer %d \n", CurrentFrameBuffer());
  glGenFramebuffers(1, &frameBuffer_);
  PrintTrace("m_surfaceFrameBuffer %d \n", static_cast<int>(frameBuffer_));
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  LogDebugMessage("OpenGLSurface::GenerateFrameBuffer _surfaceFrameBuffer = '%d'", static_cast<int>(frameBuffer_));
  ZARVO_CHECK_GL(kOpenGLSurfaceSource);

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  LogDebugMessage("OpenGLSurface::GenerateFrameBuffe _surfaceTexture = '%d'", static_cast<int>(texture_));
  // A null pixels pointer only allocates the storage and leaves its content undefined, which is
  // why that case is cleared below. Four-byte pixels make each row a multiple of 4 bytes, so the
  // default unpack alignment adds no padding.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The default minifying filter expects mipmaps. Only level 0 exists here, so without a plain
  // filter the texture would be incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  ZARVO_CHECK_GL(kOpenGLSurfaceSource);

  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    PrintTrace("glCheckFramebufferStatus(GL_FRAMEBUFFER) %d\n", static_cast<int>(status));
    return;
  }
  if (pixels == nullptr) {
    // The alpha of 0 is what makes the surface transparent; the reddish colour shows only where
    // alpha is ignored.
    glClearColor(1.0f, 0.1f, 0.1f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // Binds framebuffer 0, not the one bound on entry. Code that makes a surface in the middle of
  // drawing must bind its own target again afterwards.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ZARVO_CHECK_GL(kOpenGLSurfaceSource);
}

// Starts transparent like a plain surface: a multisampled surface that draws
// nothing must not cover its target when it is copied.
void OpenGLSurface::GenerateMultisampleFrameBuffer() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  glGenFramebuffers(1, &frameBuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture_);
  // Multisample textures have no filter settings, so none are made here. GL_TRUE asks for the same
  // sample positions in every texel, and the new storage is undefined until the clear below.
  glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, kSamples, GL_RGBA8, width_, height_, GL_TRUE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, texture_, 0);
  ZARVO_CHECK_GL(kOpenGLSurfaceSource);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    return;
  }
  glClearColor(1.0f, 0.1f, 0.1f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ZARVO_CHECK_GL(kOpenGLSurfaceSource);
}

// Draws with the program, texture, viewport and framebuffer that the caller has already bound.
// Positions are in clip space: scale 1 spans -1..1 and fills the viewport, 0.5 covers the middle
// half of its width and height. Unbinds the 2D texture at the end, so a caller drawing again must
// bind it again.
void OpenGLSurface::DrawQuad(bool flipVertically, float scale) {
  const float s = scale;
  // t0 belongs to the bottom edge and t1 to the top edge. Flipping gives the bottom edge t = 1, so
  // the source's top row lands at the bottom.
  const float t0 = flipVertically ? 1.0f : 0.0f;
  const float t1 = flipVertically ? 0.0f : 1.0f;
  const float vertices[] = {
      s,  s,  0.0f, 1.0f, t1,  //
      s,  -s, 0.0f, 1.0f, t0,  //
      -s, -s, 0.0f, 0.0f, t0,  //
      -s, s,  0.0f, 0.0f, t1,  //
  };
  QuadBuffers quad;
  quad.upload(vertices, sizeof vertices);
  // Five floats a vertex make 20 bytes: the position at offset 0 and the texture coordinate at
  // offset 12.
  constexpr GLsizei kStride = 5 * sizeof(float);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(1);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  ZARVO_CHECK_GL(kOpenGLSurfaceSource);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Acts on whatever framebuffer is bound, so the caller binds the target first. glClear ignores
// both the viewport and blending, so the colour replaces the content, alpha included.
void OpenGLSurface::ClearBound(Color color) {
  glClearColor(Channel(color.red), Channel(color.green), Channel(color.blue), Channel(color.alpha));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Unlike Fill, replaces the content even with a translucent or fully transparent colour, since
// glClear does not blend.
void OpenGLSurface::Clear(Color color) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  EnableAlphaBlending();
  LogDebugMessage("OpenGLSurface::Clear: frameBuffer - '%d'", static_cast<int>(frameBuffer_));
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  ClearBound(color);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_BLEND);
  ZARVO_CHECK_GL(kOpenGLSurfaceSource);
}

void OpenGLSurface::Fill(Color color) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A fully transparent layer would change nothing, so the drawing is skipped.
  if (color.alpha == 0) {
    return;
  }
  EnableAlphaBlending();
  // An opaque colour hides the old content completely, so a clear gives the blended result without
  // a temporary surface. An alpha of 128 takes the other branch and keeps about half of what was
  // there.
  if (color.alpha == 255) {
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    ClearBound(color);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else {
    // Blending is on, so copying a surface of the colour lays it over the
    // content with its alpha.
    auto layer = std::make_shared<OpenGLSurface>(width_, height_, static_cast<const uint8_t*>(nullptr));
    glBindFramebuffer(GL_FRAMEBUFFER, layer->GetFrameBuffer());
    ClearBound(color);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The plain layer and blend = false make CopyFrom leave the blend state alone, so the blending
    // enabled above stays in force during the draw. CopyFrom locks the mutex that Fill already
    // holds, which is why it must be recursive.
    CopyFrom(layer, 0, 0, width_, height_, false, false);
  }
  glDisable(GL_BLEND);
}

void OpenGLSurface::CopyFrom(const std::shared_ptr<ISurface>& source, int32_t x, int32_t y, int32_t width,
                             int32_t height, bool flipVertically, bool blend) {
  if (!source) {
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source->GetFrameBuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameBuffer_);
  const bool multisampled = source->IsMultisampled();
  // A multisampled source is blended even when blend is false. A plain source with blend false
  // leaves the context's blend state unchanged, which Fill depends on.
  const bool blending = multisampled || blend;
  if (blending) {
    EnableAlphaBlending();
  }
  auto program = GetShader(multisampled ? ShaderId::CopyMultisample : ShaderId::Copy);
  if (program) {
    program->use();
  }
  glActiveTexture(GL_TEXTURE0);
  // The texture target must match the kind of the source: a multisample texture cannot be bound as
  // GL_TEXTURE_2D, and the two kinds use different programs.
  glBindTexture(multisampled ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D, source->GetTexture());
  if (program) {
    program->setUniform1i("copyTexture", 0);
  }
  // The viewport places the copy: the quad fills it, so the whole source is scaled to width x
  // height with its lower left corner at (x, y).
  glViewport(x, y, width, height);
  DrawQuad(flipVertically, 1.0f);
  // DrawQuad unbinds only the GL_TEXTURE_2D target, so the multisample binding is released here.
  if (multisampled) {
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
  }
  if (blending) {
    glDisable(GL_BLEND);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFlush();
  ZARVO_CHECK_GL(kOpenGLSurfaceSource);
}

// Turns the source about the z axis and draws it over the full viewport of this surface. Sets no
// blend state of its own, so the context's current setting applies.
void OpenGLSurface::DrawTransformed(const std::shared_ptr<ISurface>& source, double angleDegrees) {
  if (!source) {
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  auto program = GetShader(ShaderId::Transform);
  if (program) {
    program->use();
    // glm::rotate takes radians: 90 degrees become about 1.5708.
    const float radians = static_cast<float>(angleDegrees) * static_cast<float>(mercator::kRadiansPerDegree);
    const glm::mat4 transform = glm::rotate(glm::mat4(1.0f), radians, glm::vec3(0.0f, 0.0f, 1.0f));
    program->setUniformMatrix4("transform", 1, false, glm::value_ptr(transform));
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source->GetTexture());
  if (program) {
    program->setUniform1i("textureIn", 0);
  }
  glViewport(0, 0, width_, height_);
  DrawQuad(false, 1.0f);
  glFlush();
  ZARVO_CHECK_GL(kOpenGLSurfaceSource);
}

void OpenGLSurface::CropFrom(const std::shared_ptr<ISurface>& source, int32_t cropX, int32_t cropY, int32_t x,
                             int32_t y, int32_t width, int32_t height, double scale) {
  if (!source) {
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  auto program = GetShader(ShaderId::Crop);
  if (program) {
    program->use();
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source->GetTexture());
  if (program) {
    program->setUniform1i("cropTexture", 0);
    program->setUniform1i("cropX", cropX);
    program->setUniform1i("cropY", cropY);
    // The size passed to the program is also the viewport size below, so the cropped area and the
    // target rectangle are described by the same two numbers.
    program->setUniform1i("cropWidth", width);
    program->setUniform1i("cropHeight", height);
    program->setUniform1f("scale", static_cast<float>(scale));
  }
  glViewport(x, y, width, height);

  // Corners in the order QuadBuffers expects, with positions only. No texture coordinates are
  // supplied; the program gets the crop origin, size and scale as uniforms instead.
  const float vertices[] = {1.0f, 1.0f, 0.0f, 1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 0.0f, -1.0f, 1.0f, 0.0f};
  {
    QuadBuffers quad;
    quad.upload(vertices, sizeof vertices);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ZARVO_CHECK_GL(kOpenGLSurfaceSource);
}

// Four bytes a pixel, so 640 x 480 gives 1,228,800. Negative sizes count as 0, and widening before
// the multiplication keeps large surfaces from overflowing int32_t.
size_t OpenGLSurface::ByteCount() const {
  return static_cast<size_t>(std::max(width_, 0)) * static_cast<size_t>(std::max(height_, 0)) * 4;
}

// Replaces the caller's array with a new one holding RGBA rows, bottom row first. Without a
// framebuffer both data and size stay as they were, so the caller should initialise them.
void OpenGLSurface::ReadPixels(std::unique_ptr<uint8_t[]>& data, uint32_t& size) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (frameBuffer_ == kNone) {
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
  const size_t bytes = ByteCount();
  data.reset(new uint8_t[bytes]);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, data.get());
  size = static_cast<uint32_t>(bytes);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Writes a BMP whatever the extension in path says. Returns false without a framebuffer or path,
// or when SOIL reports 0.
bool OpenGLSurface::Save(const char* path, bool flipVertically) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (frameBuffer_ == kNone || path == nullptr) {
    return false;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
  const size_t rowBytes = static_cast<size_t>(std::max(width_, 0)) * 4;
  std::vector<uint8_t> pixels(ByteCount(), 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (flipVertically) {
    // Swaps rows from the outside in and stops halfway, since going further would undo the flip.
    // With 5 rows, 0 and 4 then 1 and 3 change places and row 2 stays.
    for (int32_t row = 0; row < height_ / 2; ++row) {
      std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(row * rowBytes),
                       pixels.begin() + static_cast<ptrdiff_t>((row + 1) * rowBytes),
                       pixels.begin() + static_cast<ptrdiff_t>((height_ - 1 - row) * rowBytes));
    }
  }
  // glGetError also clears the error it returns, so a later check will not see that one again.
  LogDebugMessage("OpenGLSurface::Save: err(0) - '%d'", static_cast<int>(glGetError()));
  LogDebugMessage("OpenGLSurface::Save szFileName = '%s'", path);
  LogDebugMessage("OpenGLSurface::Save _width = '%d' _height = '%d'", width_, height_);
  // A surface of zero width or height has no first pixel to log.
  if (!pixels.empty()) {
    LogDebugMessage("OpenGLSurface::Save rgbdata = '%d, %d, %d'", pixels[0], pixels[1], pixels[2]);
  }
  const int saveResult = SOIL_save_image(path, SOIL_SAVE_TYPE_BMP, width_, height_, 4, pixels.data());
  LogDebugMessage("OpenGLSurface::Save save_result = '%d'", saveResult);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return saveResult != 0;
}

}  // namespace zarvo::render
