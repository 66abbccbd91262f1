#pragma once

namespace skelvane {

// Registers the native types QML creates, under "com.zarvo.skelvane.*" 1.0.
// All four run before the QML engine is made. Each returns the id of its last
// registration.
int registerBaseTypes();
int registerControllerTypes();
int registerViewTypes();
int registerModelTypes();
// The four above.
void registerAllTypes();

}  // namespace skelvane
