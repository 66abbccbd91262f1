import QtQuick 2.12
import "../config"

// A linear colour gradient from `start` to `end` (item pixels), optionally
// masked by the alpha of `source`, drawn with GLSL 330 programs.
Item {
    id: root
    property variant source
    property point start: Qt.point(0, 0)
    property point end: Qt.point(0, height)
    property bool cached: false
    property Gradient gradient: Gradient {
        GradientStop { position: 0.0; color: "white" }
        GradientStop { position: 1.0; color: "black" }
    }

    // The gradient laid out along a strip, sampled by position.
    ShaderEffectSource {
        id: ramp
        visible: false
        smooth: true
        live: true
        sourceItem: Rectangle {
            width: 16
            height: 256
            gradient: root.gradient
            visible: false
        }
    }

    Rectangle {
        id: opaqueMask
        width: 1
        height: 1
        color: "white"
        visible: false
    }

    ShaderEffectSource {
        id: mask
        visible: false
        smooth: true
        hideSource: false
        sourceItem: root.source ? root.source : opaqueMask
    }

    ShaderEffect {
        id: effect
        anchors.fill: parent
        property variant gradientSource: ramp
        property variant maskSource: mask
        property point startPoint: root.start
        property point endPoint: root.end
        property size itemSize: Qt.size(Math.max(1, width), Math.max(1, height))

        vertexShader: EffectPrograms.vertex
        fragmentShader: "
            #version 330
            in highp vec2 qt_TexCoord0;
            uniform sampler2D gradientSource;
            uniform sampler2D maskSource;
            uniform highp vec2 startPoint;
            uniform highp vec2 endPoint;
            uniform highp vec2 itemSize;
            uniform lowp float qt_Opacity;
            out vec4 fragColor;
            void main() {
                highp vec2 axis = endPoint - startPoint;
                highp float lengthSquared = max(dot(axis, axis), 1e-6);
                highp float t = clamp(dot(qt_TexCoord0 * itemSize - startPoint, axis) / lengthSquared, 0.0, 1.0);
                lowp vec4 colour = texture(gradientSource, vec2(0.5, t));
                fragColor = colour * texture(maskSource, qt_TexCoord0).a * qt_Opacity;
            }"
    }

    layer.enabled: cached
}
