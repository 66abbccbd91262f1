// Crop
#version 330 core
uniform sampler2D cropTexture;
uniform int cropX;
uniform int cropY;
uniform int cropWidth;
uniform int cropHeight;
uniform float scale;
out vec4 FragColor;

void main()
{
    // A negative scale writes nothing: the target keeps its colour.
    if (scale < 0.0)
        discard;
    float x = scale * gl_FragCoord.x + float(cropWidth) * 0.5 * (1.0 - scale) + float(cropX);
    float y = scale * gl_FragCoord.y + float(cropHeight) * 0.5 * (1.0 - scale) + float(cropY);
    ivec2 position = ivec2(int(x), int(y));
    // Fetches outside the source are undefined: leave those pixels alone.
    if (any(lessThan(position, ivec2(0))) || any(greaterThanEqual(position, textureSize(cropTexture, 0))))
        discard;
    vec4 texel = texelFetch(cropTexture, position, 0);
    if (texel.a < 0.1)
        discard;
    FragColor = texel;
}
