#ifndef ZARVO_RENDER_SHADER_SOURCES_H
#define ZARVO_RENDER_SHADER_SOURCES_H

namespace zarvo::render {

struct ShaderSourcePair {
  const char* vertex;
  const char* fragment;
};

// The GLSL sources embedded at build time, indexed by program id.
int ShaderSourceCount();
const ShaderSourcePair* ShaderSourcesOf(int id);

}  // namespace zarvo::render

#endif
