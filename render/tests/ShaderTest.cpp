/*
 * Runs the render engine's shader programs on a real GL context and checks what they compile to
 * and what they draw. The first tests walk the registry by id, look up uniforms by name and feed
 * in a source that cannot compile. The drawing tests clear a target one pixel high, make a program
 * current, set its uniforms, draw one quad over the whole target and read the pixels back. Each
 * column of such a target is a separate case, so one draw covers a whole table of inputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlTestSupport.h"
#include "render/shaders/Shader.h"
#include "render/shaders/ShaderRegistry.h"
#include "render/shaders/ShaderSources.h"
#include "render/gl/GlVertexBuffer.h"
#include "render/surfaces/PointValuesTexture.h"

namespace zarvo::render {
namespace {

using testing_support::GlTest;

class ShaderTest : public GlTest {};

TEST_F(ShaderTest, EveryProgramCompilesAndLinks) {
  // Indexed by program id, so the order must follow the ids. Each title must also be the first
  // line of both sources, written as a comment.
  const char* titles[] = {"Trivial", "Arrow", "Copy", "Copy Multisample", "Compound",
                          "Text", "Circle", "Instanced Circle", "Crop", "Transform"};
  // Guards the fixed bound of the loop: a new program fails here until its title is added.
  ASSERT_EQ(ShaderSourceCount(), 10);
  for (int id = 0; id < 10; ++id) {
    SCOPED_TRACE(titles[id]);
    const ShaderSourcePair* sources = ShaderSourcesOf(id);
    ASSERT_NE(sources, nullptr);
    const std::string firstLine = std::string("// ") + titles[id] + "\n";
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    EXPECT_EQ(std::string(sources->vertex).rfind(firstLine, 0), 0u);
    EXPECT_EQ(std::string(sources->fragment).rfind(firstLine, 0), 0u);

    auto shader = std::dynamic_pointer_cast<Shader>(GetShader(id));
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->linked());
    GLint status = GL_FALSE;
    glGetProgramiv(shader->program(), GL_LINK_STATUS, &status);
    EXPECT_EQ(status, GL_TRUE);
    EXPECT_EQ(GetShader(id), shader) << "a program is compiled once and then shared";
  }
  // One past the last id and one below the first both give null instead of a shader.
  EXPECT_EQ(GetShader(10), nullptr);
  EXPECT_EQ(GetShader(-1), nullptr);
}

TEST_F(ShaderTest, UniformsTheEngineSetsExist) {
  struct Uniform {
    ShaderId id;
    const char* name;
  };
  // A linker may drop a uniform that the program never reads, and its location is then -1. A name
  // listed here must therefore be both declared and used. "colorMap[49].a" also proves that the
  // array has room for at least 50 entries.
  const Uniform uniforms[] = {
      {ShaderId::Trivial, "color"},          {ShaderId::Arrow, "transform"},      {ShaderId::Arrow, "glX"},
      {ShaderId::Arrow, "glY"},              {ShaderId::Copy, "copyTexture"},     {ShaderId::CopyMultisample, "copyTextureMS"},
      {ShaderId::Compound, "dataTexture"},   {ShaderId::Compound, "dataWidth"},
      {ShaderId::Compound, "dataFirstRow"},  {ShaderId::Compound, "dataRows"},
      {ShaderId::Compound, "textureBackground"},
      {ShaderId::Compound, "OverrideColorsCount"}, {ShaderId::Compound, "overrideColorMap[0].r"},
      {ShaderId::Compound, "ColorMapSize"},  {ShaderId::Compound, "colorMap[49].a"},
      {ShaderId::Text, "projection"},        {ShaderId::Text, "textColor"},       {ShaderId::Circle, "aCirclePosition"},
      {ShaderId::Circle, "aRadius"},         {ShaderId::Circle, "aColor"},        {ShaderId::InstancedCircle, "uRadius"},
      {ShaderId::InstancedCircle, "uColor"}, {ShaderId::Crop, "cropTexture"},     {ShaderId::Crop, "cropX"},
      {ShaderId::Crop, "cropHeight"},        {ShaderId::Crop, "scale"},           {ShaderId::Transform, "transform"},
      {ShaderId::Transform, "textureIn"},
  };
  for (const Uniform& uniform : uniforms) {
    auto shader = std::dynamic_pointer_cast<Shader>(GetShader(uniform.id));
    ASSERT_NE(shader, nullptr);
    EXPECT_GE(glGetUniformLocation(shader->program(), uniform.name), 0) << uniform.name;
  }
}

TEST_F(ShaderTest, BrokenSourceIsReportedAndKept) {
  ::testing::internal::CaptureStdout();
  // The constructor itself compiles, links and prints, so the capture has to surround it. Only the
  // fragment source is at fault: undefinedThing is declared nowhere.
  Shader broken("#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n",
                "#version 330 core\nout vec4 c;\nvoid main() { c = undefinedThing; }\n");
  const std::string output = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("ERROR::SHADER::VERTEX::COMPILATION_FAILED"), std::string::npos);
  EXPECT_NE(output.find("ERROR::SHADER::PROGRAM::LINKING_FAILED"), std::string::npos);
  EXPECT_FALSE(broken.linked());
  // Nothing is checked after these calls; they only have to return when the program never linked.
  broken.use();
  broken.setUniform1i("nothing", 1);  // a missing uniform is ignored
  glUseProgram(0);
}

// Draws a quad over the whole target with the current program: attribute 0 the
// position (x, y, 0), attribute 1 the texture coordinate.
void DrawFullQuad(OpenGLSurface& target) {
  // Five floats a vertex, x, y, z, u, v, from the top right clockwise. Positions run from -1 to 1
  // and so cover the viewport; v is 0 at the bottom edge.
  const float vertices[] = {1, 1, 0, 1, 1, 1, -1, 0, 1, 0, -1, -1, 0, 0, 0, -1, 1, 0, 0, 1};
  glBindFramebuffer(GL_FRAMEBUFFER, target.GetFrameBuffer());
  glViewport(0, 0, target.GetWidth(), target.GetHeight());
  // With blending off the target receives the shader's output unchanged, alpha included, which the
  // exact colour comparisons rely on.
  glDisable(GL_BLEND);
  DrawIndexedQuad(vertices, sizeof vertices / sizeof vertices[0], {3, 2});
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Makes a texture one row high and leaves it bound to the active unit. The caller owns the name
// and has to delete it.
GLuint MakeTexture(GLint internalFormat, GLenum format, GLenum type, int width, const void* data) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, 1, 0, format, type, data);
  // The default minifying filter expects mipmaps, and without them the texture would be
  // incomplete. Nearest also keeps neighbouring texels, which are separate cases, from mixing.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return texture;
}

// Colour fields: a stepped look-up between two sentinel entries, opacity below
// 0.5 discarded, and an optional mask of background colours to draw over.
TEST_F(ShaderTest, CompoundLooksUpStepsAndDiscards) {
  struct Pixel {
    float value;
    float opacity;
    uint8_t background[4];
    testing_support::Rgba expected;
  };
  // Equal to the clear colour, so a discarded fragment can be told from a drawn one.
  const testing_support::Rgba untouched{0, 0, 0, 0};
  const testing_support::Rgba below{255, 0, 0, 255}, first{0, 255, 0, 255}, second{0, 0, 255, 255},
      last{255, 255, 255, 255};
  const Pixel pixels[] = {
      {5.0f, 1.0f, {0, 0, 0, 0}, below},         // below the first stop: entry 0
      {10.0f, 1.0f, {0, 0, 0, 0}, first},        // on the first stop
      {20.0f, 1.0f, {0, 0, 0, 0}, second},       // equal to the second stop
      {25.0f, 1.0f, {0, 0, 0, 0}, second},       // between stops: the lower one
      {35.0f, 1.0f, {0, 0, 0, 0}, last},         // above the last stop
      {25.0f, 0.49f, {0, 0, 0, 0}, untouched},   // too transparent
      {25.0f, 0.5f, {0, 0, 0, 0}, second},
      {25.0f, 1.0f, {100, 150, 201, 255}, second},  // background within 1 of an override colour
      {25.0f, 1.0f, {100, 150, 203, 255}, untouched},  // another background colour
  };
  const int count = static_cast<int>(std::size(pixels));
  PointValuesTexture values(count, 1);
  std::vector<uint8_t> background;
  for (int i = 0; i < count; ++i) {
    // Two floats a point: the value, then its opacity.
    values.Data()[2 * i] = pixels[i].value;
    values.Data()[2 * i + 1] = pixels[i].opacity;
    background.insert(background.end(), pixels[i].background, pixels[i].background + 4);
  }
  OpenGLSurface target(count, 1, false);
  target.Clear({0, 0, 0, 0});
  const GLuint backgroundTexture = MakeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, count, background.data());

  auto shader = GetShader(ShaderId::Compound);
  // GL sets uniforms on the current program, so this comes before them.
  shader->use();
  // The data goes on unit 1 and the background on unit 0; each sampler uniform must hold the
  // number of its unit.
  ASSERT_TRUE(values.Bind(GL_TEXTURE1));
  shader->setUniform1i("dataTexture", 1);
  shader->setUniform1i("dataWidth", count);
  shader->setUniform1i("dataFirstRow", 0);
  shader->setUniform1i("dataRows", 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, backgroundTexture);
  shader->setUniform1i("textureBackground", 0);
  // One override colour turns the mask on for the whole draw. Blue 201 is 1 away from 200 and
  // passes, 203 is 3 away and is rejected, while the all-zero backgrounds still let the field
  // through.
  shader->setUniform1i("OverrideColorsCount", 1);
  shader->setUniform1i("overrideColorMap[0].r", 100);
  shader->setUniform1i("overrideColorMap[0].g", 150);
  shader->setUniform1i("overrideColorMap[0].b", 200);
  struct Entry {
    float value;
    testing_support::Rgba color;
  };
  // Entries 0 and 4 are the sentinels and repeat the value of the stop beside them. So 5 takes
  // entry 0, 25 takes the stop at 20, and 35 takes the white end.
  const Entry map[] = {{10.0f, below}, {10.0f, first}, {20.0f, second}, {30.0f, last}, {30.0f, last}};
  shader->setUniform1i("ColorMapSize", 5);
  for (int i = 0; i < 5; ++i) {
    const std::string prefix = "colorMap[" + std::to_string(i) + "].";
    shader->setUniform1f((prefix + "value").c_str(), map[i].value);
    shader->setUniform1i((prefix + "r").c_str(), map[i].color.r);
    shader->setUniform1i((prefix + "g").c_str(), map[i].color.g);
    shader->setUniform1i((prefix + "b").c_str(), map[i].color.b);
    shader->setUniform1i((prefix + "a").c_str(), map[i].color.a);
  }
  DrawFullQuad(target);
  glActiveTexture(GL_TEXTURE0);

  const auto picture = testing_support::Read(target);
  for (int x = 0; x < count; ++x) {
    EXPECT_EQ(picture.at(x, 0), pixels[x].expected) << "pixel " << x << " value " << pixels[x].value;
  }
  glDeleteTextures(1, &backgroundTexture);
}

// A fragment 10.03 pixels from the centre of a circle of radius 10 lies on the
// anti-aliased rim: alpha (10 / 10.03 - 0.995) / 0.005, about 0.4.
TEST_F(ShaderTest, CircleHasAnAntiAliasedRim) {
  OpenGLSurface target(32, 1, false);
  target.Clear({0, 0, 0, 0});
  auto shader = GetShader(ShaderId::Circle);
  shader->use();
  // The centre is at x = 10.53 and the centre of pixel 0 at 0.5, which gives the distance of
  // 10.03.
  shader->setUniform2f("aCirclePosition", 0.5f + 10.03f, 0.5f);  // fragment centres lie at +0.5
  shader->setUniform1f("aRadius", 10.0f);
  shader->setUniform3f("aColor", 1.0f, 0.5f, 0.0f);
  DrawFullQuad(target);
  const auto picture = testing_support::Read(target);
  // 0.4 of 255 is 102. Red stays at 255 on the rim because only alpha fades and nothing is
  // blended.
  EXPECT_NEAR(picture.at(0, 0).a, 102, 1);
  EXPECT_EQ(picture.at(0, 0).r, 255);
  EXPECT_EQ(picture.at(10, 0), (testing_support::Rgba{255, 128, 0, 255}));  // inside
  // 10 / 9.97 is about 1.003, which the rim formula puts above 1, so the pixel is opaque.
  EXPECT_EQ(picture.at(20, 0).a, 255);                                       // 9.97 from the centre
  EXPECT_EQ(picture.at(21, 0), (testing_support::Rgba{0, 0, 0, 0}));          // 10.97: discarded
}

}  // namespace
}  // namespace zarvo::render
