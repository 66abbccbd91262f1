// Arrow
#version 330 core
layout (location = 0) in vec2 position;
uniform mat4 transform;
uniform float glX;
uniform float glY;

void main()
{
    vec4 placed = transform * vec4(position.x, position.y, 0.0, 1.0);
    placed.x += glX;
    placed.y += glY;
    gl_Position = placed;
}
