// Arrow
#version 330 core
layout (location = 0) in vec2 position;
// A pass of many glyphs carries each glyph's scaled rotation (the first two
// columns of its transform) and its device offset with every vertex. A single
// glyph leaves them at their constant values, the identity and zero, and is
// placed by the uniforms; both ways the arithmetic is the same, so a glyph
// draws the same pixels either way.
layout (location = 1) in vec4 glyphAxes;
layout (location = 2) in vec2 glyphOffset;
uniform mat4 transform;
uniform float glX;
uniform float glY;

void main()
{
    mat4 glyph = mat4(vec4(glyphAxes.xy, 0.0, 0.0), vec4(glyphAxes.zw, 0.0, 0.0),
                      vec4(0.0, 0.0, 0.0, 0.0), vec4(0.0, 0.0, 0.0, 1.0));
    vec4 placed = transform * (glyph * vec4(position.x, position.y, 0.0, 1.0));
    placed.x += glX + glyphOffset.x;
    placed.y += glY + glyphOffset.y;
    gl_Position = placed;
}
