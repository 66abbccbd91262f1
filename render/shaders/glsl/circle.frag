// Circle
#version 330 core
precision highp float;
uniform vec2 aCirclePosition;
uniform float aRadius;
uniform vec3 aColor;
out vec4 FragColor;

const float kThreshold = 0.005;

void main()
{
    float dist = distance(aCirclePosition, gl_FragCoord.xy);
    if (dist == 0.0)
        dist = 1.0;
    float d = aRadius / dist;
    if (d >= 1.0)
        FragColor = vec4(aColor, 1.0);
    else if (d >= 1.0 - kThreshold)
        FragColor = vec4(aColor, (d - (1.0 - kThreshold)) / kThreshold);
    else
        discard;
}
