/*
 * Hands out one shared program per id from a fixed table of slots, building each on first request.
 * The lock is held through the build, so two threads asking for one id cannot compile it twice. A
 * program that failed to link keeps its slot and is not retried.
 */
#include "render/shaders/ShaderRegistry.h"

#include <array>
#include <mutex>

#include "render/gl/PrintTrace.h"
#include "render/shaders/Shader.h"
#include "render/shaders/ShaderSources.h"

namespace zarvo::render {
namespace {

constexpr int kProgramCount = 10;

struct ShaderRegistry {
  std::mutex mutex;
  std::array<std::shared_ptr<IShader>, kProgramCount> slots;
};

ShaderRegistry& Registry() {
  static ShaderRegistry registry;
  return registry;
}

}  // namespace

std::shared_ptr<IShader> GetShader(int id) {
  const ShaderSourcePair* sources = ShaderSourcesOf(id);
  if (id < 0 || id >= kProgramCount || sources == nullptr) {
    return nullptr;
  }
  ShaderRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto& slot = registry.slots[static_cast<size_t>(id)];
  if (!slot) {
    PrintTrace("Create Shader %d\n", id);
    slot = std::make_shared<Shader>(sources->vertex, sources->fragment);
  }
  return slot;
}

}  // namespace zarvo::render
