// Instanced Circle
#version 330 core
precision highp float;
in vec2 fScreenPosition;
uniform float uRadius;
uniform vec3 uColor;
out vec4 FragColor;

const float kThreshold = 0.005;

void main()
{
    float dist = distance(fScreenPosition, gl_FragCoord.xy);
    if (dist == 0.0)
        dist = 1.0;
    float d = uRadius / dist;
    if (d >= 1.0)
        FragColor = vec4(uColor, 1.0);
    else if (d >= 1.0 - kThreshold)
        FragColor = vec4(uColor, (d - (1.0 - kThreshold)) / kThreshold);
    else
        discard;
}
