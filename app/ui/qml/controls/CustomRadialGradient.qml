import QtQuick 2.12
import "../config"

// A radial colour gradient around the item's centre moved by the offsets,
// with its own radii and rotation, optionally masked by the alpha of
// `source`, drawn with GLSL 330 programs.
Item {
    id: root
    property variant source
    property real horizontalOffset: 0
    property real verticalOffset: 0
    property real horizontalRadius: width / 2
    property real verticalRadius: height / 2
    property real angle: 0
    property bool cached: false
    property Gradient gradient: Gradient {
        GradientStop { position: 0.0; color: "white" }
        GradientStop { position: 1.0; color: "black" }
    }

    ShaderEffectSource {
        id: ramp
        visible: false
        smooth: true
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
        sourceItem: root.source ? root.source : opaqueMask
    }

    ShaderEffect {
        anchors.fill: parent
        property variant gradientSource: ramp
        property variant maskSource: mask
        property point centre: Qt.point(width / 2 + root.horizontalOffset, height / 2 + root.verticalOffset)
        property size radii: Qt.size(Math.max(1e-3, root.horizontalRadius), Math.max(1e-3, root.verticalRadius))
        property size itemSize: Qt.size(Math.max(1, width), Math.max(1, height))
        property real rotation: -root.angle * Math.PI / 180

        vertexShader: EffectPrograms.vertex
        fragmentShader: "
            #version 330
            in highp vec2 qt_TexCoord0;
            uniform sampler2D gradientSource;
            uniform sampler2D maskSource;
            uniform highp vec2 centre;
            uniform highp vec2 radii;
            uniform highp vec2 itemSize;
            uniform highp float rotation;
            uniform lowp float qt_Opacity;
            out vec4 fragColor;
            void main() {
                highp vec2 offset = qt_TexCoord0 * itemSize - centre;
                highp float c = cos(rotation);
                highp float s = sin(rotation);
                highp vec2 turned = vec2(c * offset.x - s * offset.y, s * offset.x + c * offset.y);
                highp float t = clamp(length(turned / radii), 0.0, 1.0);
                lowp vec4 colour = texture(gradientSource, vec2(0.5, t));
                fragColor = colour * texture(maskSource, qt_TexCoord0).a * qt_Opacity;
            }"
    }

    layer.enabled: cached
}
