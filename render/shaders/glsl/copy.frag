// Copy
#version 330 core
in vec2 TexCoord;
in vec3 PositionCoord;
uniform sampler2D copyTexture;
out vec4 FragColor;

void main()
{
    vec4 texel = texture(copyTexture, TexCoord);
    if (texel.a < 0.1)
        discard;
    FragColor = texel;
}
