pragma Singleton
import QtQuick 2.12

// The vertex program the GLSL 330 effects share.
QtObject {
    readonly property string vertex: "
        #version 330
        uniform highp mat4 qt_Matrix;
        in highp vec4 qt_Vertex;
        in highp vec2 qt_MultiTexCoord0;
        out highp vec2 qt_TexCoord0;
        void main() {
            qt_TexCoord0 = qt_MultiTexCoord0;
            gl_Position = qt_Matrix * qt_Vertex;
        }"
}
