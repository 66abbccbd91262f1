// Instanced Circle
#version 330 core
layout (location = 0) in vec2 aPosition;
layout (location = 1) in vec2 aScreenPosition;
layout (location = 2) in vec2 aOffset;
out vec2 fScreenPosition;

void main()
{
    gl_Position = vec4(aPosition + aOffset, 0.0, 1.0);
    fScreenPosition = aScreenPosition;
}
