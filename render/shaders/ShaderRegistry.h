#ifndef ZARVO_RENDER_SHADER_REGISTRY_H
#define ZARVO_RENDER_SHADER_REGISTRY_H

#include <memory>

#include "render/interfaces/IShader.h"

namespace zarvo::render {

// The process-wide program for an id, compiled in the current context on its
// first request and kept until the library unloads. Unknown ids give nothing.
std::shared_ptr<IShader> GetShader(int id);
inline std::shared_ptr<IShader> GetShader(ShaderId id) { return GetShader(static_cast<int>(id)); }

}  // namespace zarvo::render

#endif
