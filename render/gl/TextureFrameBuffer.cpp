/*
 * Pairs a texture with a framebuffer that renders into it. The constructor and clear leave that
 * framebuffer bound, so the draws that follow land in the texture, while blitTo and the destructor
 * bind framebuffer 0.
 */
#include "render/gl/TextureFrameBuffer.h"

#include "render/gl/GlErrorCheck.h"

namespace zarvo::render {

TextureFrameBuffer::TextureFrameBuffer(int32_t width, int32_t height, const char* checkSource)
    : checkSource_(checkSource) {
  glGenFramebuffers(1, &frameBuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // The null pointer reserves storage with undefined content, so clear or a full draw comes before
  // reading.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps, and only level 0 exists here.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  ZARVO_CHECK_GL(checkSource_);
}

TextureFrameBuffer::~TextureFrameBuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteTextures(1, &texture_);
  glDeleteFramebuffers(1, &frameBuffer_);
  ZARVO_CHECK_GL(checkSource_);
}

void TextureFrameBuffer::clear(float red, float green, float blue, float alpha) {
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  glClearColor(red, green, blue, alpha);
  glClear(GL_COLOR_BUFFER_BIT);
}

void TextureFrameBuffer::blitTo(GLuint target, int32_t width, int32_t height, int32_t x0, int32_t y0, int32_t x1,
                                int32_t y1) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  // Differing rectangle sizes scale the picture: 800 by 600 into (0, 0, 400, 300) halves it.
  glBlitFramebuffer(0, 0, width, height, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ZARVO_CHECK_GL(checkSource_);
}

}  // namespace zarvo::render
