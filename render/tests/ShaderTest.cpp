#include <gtest/gtest.h>

#include "GlTestSupport.h"
#include "render/Source/Internal/Implementation/Shader/Shader.h"
#include "render/Source/Internal/Implementation/Shader/ShaderRegistry.h"
#include "render/Source/Internal/Implementation/Shader/ShaderSources.h"

namespace zarvo::render {
namespace {

using testing_support::GlTest;

class ShaderTest : public GlTest {};

TEST_F(ShaderTest, EveryProgramCompilesAndLinks) {
  const char* titles[] = {"Trivial", "Arrow", "Copy", "Copy Multisample", "Compound",
                          "Text", "Circle", "Instanced Circle", "Crop", "Transform"};
  ASSERT_EQ(ShaderSourceCount(), 10);
  for (int id = 0; id < 10; ++id) {
    SCOPED_TRACE(titles[id]);
    const ShaderSourcePair* sources = ShaderSourcesOf(id);
    ASSERT_NE(sources, nullptr);
    const std::string firstLine = std::string("// ") + titles[id] + "\n";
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
  EXPECT_EQ(GetShader(10), nullptr);
  EXPECT_EQ(GetShader(-1), nullptr);
}

TEST_F(ShaderTest, UniformsTheEngineSetsExist) {
  struct Uniform {
    ShaderId id;
    const char* name;
  };
  const Uniform uniforms[] = {
      {ShaderId::Trivial, "color"},          {ShaderId::Arrow, "transform"},      {ShaderId::Arrow, "glX"},
      {ShaderId::Arrow, "glY"},              {ShaderId::Copy, "copyTexture"},     {ShaderId::CopyMultisample, "copyTextureMS"},
      {ShaderId::Compound, "dataTexture"},   {ShaderId::Compound, "textureBackground"},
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
  Shader broken("#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n",
                "#version 330 core\nout vec4 c;\nvoid main() { c = undefinedThing; }\n");
  const std::string output = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("ERROR::SHADER::VERTEX::COMPILATION_FAILED"), std::string::npos);
  EXPECT_NE(output.find("ERROR::SHADER::PROGRAM::LINKING_FAILED"), std::string::npos);
  EXPECT_FALSE(broken.linked());
  broken.use();
  broken.setUniform1i("nothing", 1);  // a missing uniform is ignored
  glUseProgram(0);
}

}  // namespace
}  // namespace zarvo::render
