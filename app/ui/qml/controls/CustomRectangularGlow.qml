import QtQuick 2.12
import "../config"

// A soft glow around a rounded rectangle the size of the item, reaching
// `glowRadius` beyond its edges, drawn with GLSL 330 programs.
Item {
    id: root
    property real glowRadius: 0
    property real spread: 0
    property color color: "white"
    property real cornerRadius: glowRadius
    property bool cached: false

    ShaderEffect {
        x: -root.glowRadius
        y: -root.glowRadius
        width: root.width + 2 * root.glowRadius
        height: root.height + 2 * root.glowRadius
        property color glowColor: root.color
        property size areaSize: Qt.size(Math.max(1, width), Math.max(1, height))
        property size boxSize: Qt.size(root.width, root.height)
        property real corner: Math.max(0, Math.min(root.cornerRadius, Math.min(root.width, root.height) / 2))
        property real reach: Math.max(1e-3, root.glowRadius)
        property real spread: Math.max(0, Math.min(1, root.spread))

        vertexShader: EffectPrograms.vertex
        fragmentShader: "
            #version 330
            in highp vec2 qt_TexCoord0;
            uniform lowp vec4 glowColor;
            uniform highp vec2 areaSize;
            uniform highp vec2 boxSize;
            uniform highp float corner;
            uniform highp float reach;
            uniform highp float spread;
            uniform lowp float qt_Opacity;
            out vec4 fragColor;
            void main() {
                highp vec2 p = abs(qt_TexCoord0 * areaSize - areaSize * 0.5) - (boxSize * 0.5 - vec2(corner));
                highp float distanceOut = length(max(p, 0.0)) + min(max(p.x, p.y), 0.0) - corner;
                highp float inner = -reach * (1.0 - spread) * 0.5;
                highp float strength = 1.0 - smoothstep(inner, reach, distanceOut);
                fragColor = glowColor * strength * strength * qt_Opacity;
            }"
    }

    layer.enabled: cached
}
