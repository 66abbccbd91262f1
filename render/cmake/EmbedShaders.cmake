# Turns the GLSL sources into a C++ source file, so the library carries its
# programs and needs no files at run time.
# Usage: cmake -DSHADER_DIR=dir -DOUTPUT=file -DNAMES="a;b;..." -P EmbedShaders.cmake
# NAMES are the program stems in program-id order; each has <stem>.vert and <stem>.frag.
set(text "// Generated from the GLSL sources at build time; do not edit.\n")
string(APPEND text "#include \"render/shaders/ShaderSources.h\"\n\n")
string(APPEND text "namespace zarvo::render {\nnamespace {\n\nconst ShaderSourcePair kSources[] = {\n")
foreach(name IN LISTS NAMES)
  file(READ ${SHADER_DIR}/${name}.vert vertex)
  file(READ ${SHADER_DIR}/${name}.frag fragment)
  string(APPEND text "    {R\"zglsl(${vertex})zglsl\",\n     R\"zglsl(${fragment})zglsl\"},\n")
endforeach()
string(APPEND text "};\n\n}  // namespace\n\n")
list(LENGTH NAMES count)
string(APPEND text "int ShaderSourceCount() { return ${count}; }\n\n")
string(APPEND text "const ShaderSourcePair* ShaderSourcesOf(int id) {\n  return id >= 0 && id < ${count} ? &kSources[id] : nullptr;\n}\n\n}  // namespace zarvo::render\n")
file(WRITE ${OUTPUT}.tmp "${text}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
