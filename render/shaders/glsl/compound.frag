// Compound
#version 330 core
#extension GL_ARB_shading_language_420pack : enable
in vec2 TexCoord;
in vec3 PositionCoord;
out vec4 FragColor;

// Value and opacity of pixel (x, y) at texel (y - dataFirstRow) * dataWidth + x,
// for dataRows rows. Its unit is 1 from the start where the driver lets the
// program say so: samplers of two types on the default unit 0 would not
// validate.
#ifdef GL_ARB_shading_language_420pack
layout(binding = 1)
#endif
uniform samplerBuffer dataTexture;
uniform int dataWidth;
uniform int dataFirstRow;
uniform int dataRows;
uniform sampler2D textureBackground;

struct OverrideColor {
    int r;
    int g;
    int b;
};
uniform int OverrideColorsCount;
uniform OverrideColor overrideColorMap[4];

struct ColorMapEntry {
    float value;
    int r;
    int g;
    int b;
    int a;
};
uniform int ColorMapSize;
uniform ColorMapEntry colorMap[50];

bool MatchesOverride(vec4 background)
{
    if (OverrideColorsCount == 0 || background.a == 0.0)
        return true;
    ivec3 channels = ivec3(255.0 * background.rgb);
    for (int i = 0; i < OverrideColorsCount && i < 4; ++i) {
        if (abs(channels.r - overrideColorMap[i].r) <= 1 &&
            abs(channels.g - overrideColorMap[i].g) <= 1 &&
            abs(channels.b - overrideColorMap[i].b) <= 1)
            return true;
    }
    return false;
}

vec4 ColorOf(int index)
{
    return vec4(float(colorMap[index].r), float(colorMap[index].g),
                float(colorMap[index].b), float(colorMap[index].a)) / 255.0;
}

// Stepped lookup: a value between two stops takes the lower stop's colour.
vec4 ColorOfPointValue_linear(float value)
{
    if (value < colorMap[1].value)
        return ColorOf(0);
    if (value > colorMap[ColorMapSize - 2].value)
        return ColorOf(ColorMapSize - 2);
    int left = 1;
    int right = ColorMapSize - 1;
    while (left <= right) {
        int mid = (left + right) / 2;
        if (colorMap[mid].value <= value && value <= colorMap[mid + 1].value)
            return ColorOf(mid);
        if (value > colorMap[mid].value)
            left = mid + 1;
        else
            right = mid - 1;
    }
    return ColorOf(ColorMapSize - 1);
}

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    if (!MatchesOverride(texelFetch(textureBackground, pixel, 0)))
        discard;
    int row = pixel.y - dataFirstRow;
    if (row < 0 || row >= dataRows)
        discard;
    vec4 data = texelFetch(dataTexture, row * dataWidth + pixel.x);
    if (data.g < 0.5)
        discard;
    FragColor = ColorOfPointValue_linear(data.r);
}
