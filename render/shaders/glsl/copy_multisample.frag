// Copy Multisample
#version 330 core
in vec2 TexCoord;
in vec3 PositionCoord;
uniform mediump sampler2DMS copyTextureMS;
out vec4 FragColor;

const int kSamples = 4;

void main()
{
    ivec2 texel = ivec2(floor(vec2(textureSize(copyTextureMS)) * TexCoord));
    vec4 sum = vec4(0.0);
    for (int i = 0; i < kSamples; ++i)
        sum += texelFetch(copyTextureMS, texel, i);
    FragColor = sum / float(kSamples);
}
