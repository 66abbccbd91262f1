# Renders the program's pictures from their SVG sources (assets/pictures.txt)
# into the build tree, each as "<name>.png" and "<name>@2x.png", plus the
# window icon "icon.ico", and compiles them into one resource file.
# Sets skelvane_picture_resources to the generated resource source.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)

set(picture_src ${CMAKE_CURRENT_SOURCE_DIR}/ui/assets)
set(picture_out ${CMAKE_CURRENT_BINARY_DIR}/ui-assets)
file(STRINGS ${picture_src}/pictures.txt picture_lines REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${picture_src}/pictures.txt)

set(picture_pngs)
set(picture_qrc_body "")
foreach(line IN LISTS picture_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 source)
  list(GET fields 2 width)
  list(GET fields 3 height)
  list(GET fields 4 style)
  set(style_args)
  set(style_depends)
  if(NOT style STREQUAL "-")
    set(style_args --stylesheet ${picture_src}/svg/styles/${style}.css)
    set(style_depends ${picture_src}/svg/styles/${style}.css)
  endif()
  math(EXPR width2 "${width} * 2")
  math(EXPR height2 "${height} * 2")
  get_filename_component(dir ${picture_out}/${name} DIRECTORY)
  add_custom_command(
    OUTPUT ${picture_out}/${name}.png ${picture_out}/${name}@2x.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} ${style_args} -w ${width} -h ${height} -o ${picture_out}/${name}.png ${picture_src}/svg/${source}
    COMMAND ${RSVG_CONVERT} ${style_args} -w ${width2} -h ${height2} -o ${picture_out}/${name}@2x.png ${picture_src}/svg/${source}
    DEPENDS ${picture_src}/svg/${source} ${style_depends}
    VERBATIM)
  list(APPEND picture_pngs ${picture_out}/${name}.png ${picture_out}/${name}@2x.png)
  string(APPEND picture_qrc_body
    "    <file alias=\"assets/${name}.png\">${picture_out}/${name}.png</file>\n"
    "    <file alias=\"assets/${name}@2x.png\">${picture_out}/${name}@2x.png</file>\n")
endforeach()

# The window icon: the program's picture at the sizes desktops ask for.
set(icon_sizes 16 24 32 48 64 128 256)
set(icon_pngs)
foreach(size IN LISTS icon_sizes)
  add_custom_command(
    OUTPUT ${picture_out}/icon-${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${picture_out}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${picture_out}/icon-${size}.png ${picture_src}/svg/icon.svg
    DEPENDS ${picture_src}/svg/icon.svg
    VERBATIM)
  list(APPEND icon_pngs ${picture_out}/icon-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${picture_out}/icon.ico
  COMMAND ${IMAGEMAGICK_CONVERT} ${icon_pngs} ${picture_out}/icon.ico
  DEPENDS ${icon_pngs}
  VERBATIM)
string(APPEND picture_qrc_body "    <file alias=\"icon.ico\">${picture_out}/icon.ico</file>\n")

file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/pictures.qrc CONTENT
  "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n${picture_qrc_body}  </qresource>\n</RCC>\n")
add_custom_target(skelvanePictures DEPENDS ${picture_pngs} ${picture_out}/icon.ico)

# rcc runs after the pictures exist; the resource source is compiled into the
# program like any other.
set(picture_rcc ${CMAKE_CURRENT_BINARY_DIR}/qrc_pictures.cpp)
add_custom_command(
  OUTPUT ${picture_rcc}
  COMMAND Qt5::rcc --name pictures --output ${picture_rcc} ${CMAKE_CURRENT_BINARY_DIR}/pictures.qrc
  DEPENDS ${picture_pngs} ${picture_out}/icon.ico ${CMAKE_CURRENT_BINARY_DIR}/pictures.qrc
  VERBATIM)
set_source_files_properties(${picture_rcc} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON GENERATED ON)
set(skelvane_picture_resources ${picture_rcc})
