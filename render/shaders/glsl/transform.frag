// Transform
#version 330 core
in vec2 TexCoord;
in vec3 PositionCoord;
uniform sampler2D textureIn;
out vec4 FragColor;

void main()
{
    FragColor = texture(textureIn, TexCoord);
}
