import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Dialogs 1.3
import com.zarvo.skelvane.qmlmodels 1.0
import "../../../config"
import "../../common"

// The user's own account on the forecast-data service: log in, log out,
// register or recover the password. The password field starts empty: the
// stored password never comes back from the credential store to the page.
Item {
    id: root
    objectName: "accountSettings"
    property real loaderHeight: 0
    readonly property alias isLogged: account.isLogged
    property int prefferedWidth: 400
    property color shapeColor: "#c0c0c0"
    property real labelWidth: labelMetrics.width + 4
    readonly property int margin: Constants.settingsContentPrefferedMargin
    readonly property real formWidth: Math.min(prefferedWidth, width - 2 * margin)
    readonly property alias accountModel: account
    readonly property alias errorDialog: errorDialog
    readonly property alias loginInput: loginInput
    readonly property alias passwordInput: passwordInput

    height: (account.isLogged ? loggedForm.height : loginForm.height) + 2 * margin

    AccountSettings {
        id: account
        onLoginChanged: loggedLogin.text = account.login
        // Only a log-in the user asked for reports its failure: the account
        // check at start-up (no account yet, or the service out of reach)
        // must not greet a sailor with a password error.
        onLoginFailed: {
            if (!root.loginRequested)
                return
            root.loginRequested = false
            errorDialog.text = errorText.length > 0 ? errorText : "Invalid email/password"
            errorDialog.open()
        }
    }

    TextMetrics {
        id: labelMetrics
        font.family: Constants.baseFontName
        font.pointSize: Constants.mediumTextSize
        font.bold: true
        text: "Logged as: "
    }

    property bool loginRequested: false

    function logIn() {
        loginRequested = true
        account.login = loginInput.text
        account.password = passwordInput.text
        account.loginClicked()
    }

    MessageDialog {
        id: errorDialog
        objectName: "accountErrorDialog"
        title: "Error"
        icon: StandardIcon.Information
        standardButtons: StandardButton.Ok
        modality: Qt.ApplicationModal
    }

    Column {
        id: loggedForm
        objectName: "loggedForm"
        x: root.margin
        y: root.margin
        width: root.formWidth
        spacing: root.margin
        visible: account.isLogged
        onVisibleChanged: if (visible) loggedLogin.text = account.login

        Rectangle {
            width: parent.width
            height: 30 * Constants.scaleCoeff
            radius: root.margin
            border.width: 2
            border.color: root.shapeColor
            color: "white"

            Text {
                id: loggedLabel
                x: root.margin
                width: root.labelWidth
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: "Logged as: "
                font.bold: true
                font.family: Constants.baseFontName
                font.pointSize: Constants.mediumTextSize
                color: "black"
            }
            Text {
                id: loggedLogin
                objectName: "loggedLogin"
                anchors.left: loggedLabel.right
                anchors.right: parent.right
                anchors.rightMargin: root.margin
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                clip: true
                text: account.login
                font.family: Constants.baseFontName
                font.pointSize: Constants.mediumTextSize
                color: "black"
            }
        }
        ZarvoButton {
            objectName: "logoutButton"
            width: parent.width
            height: 30 * Constants.scaleCoeff
            text: "Logout"
            fontPointSize: Constants.mediumTextSize
            onClicked: account.logoutClicked()
        }
    }

    Column {
        id: loginForm
        objectName: "loginForm"
        x: root.margin
        y: root.margin
        width: root.formWidth
        spacing: root.margin
        visible: !account.isLogged

        Rectangle {
            width: parent.width
            height: 90
            radius: root.margin
            border.width: 2
            border.color: root.shapeColor
            color: "white"

            Item {
                id: loginRow
                width: parent.width
                height: parent.height / 2

                Text {
                    id: loginLabel
                    x: root.margin
                    width: root.labelWidth
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    text: "Login"
                    font.bold: true
                    font.family: Constants.baseFontName
                    font.pointSize: Constants.mediumTextSize
                    color: "black"
                }
                TextInput {
                    id: loginInput
                    objectName: "loginInput"
                    anchors.left: loginLabel.right
                    anchors.right: parent.right
                    anchors.rightMargin: root.margin
                    anchors.verticalCenter: parent.verticalCenter
                    clip: true
                    selectByMouse: true
                    inputMethodHints: Qt.ImhEmailCharactersOnly
                    text: account.login
                    color: "black"
                    font.family: Constants.baseFontName
                    font.pointSize: Constants.mediumTextSize
                    KeyNavigation.tab: passwordInput

                    Text {
                        anchors.fill: parent
                        visible: loginInput.text.length === 0
                        text: "Your E-mail"
                        color: "#aaa"
                        font: loginInput.font
                    }
                }
            }
            Rectangle {
                x: root.margin
                y: parent.height / 2
                width: parent.width - 2 * root.margin
                height: 1
                color: root.shapeColor
            }
            Item {
                width: parent.width
                height: parent.height / 2
                y: parent.height / 2

                Text {
                    id: passwordLabel
                    x: root.margin
                    width: root.labelWidth
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    text: "Password"
                    font.bold: true
                    font.family: Constants.baseFontName
                    font.pointSize: Constants.mediumTextSize
                    color: "black"
                }
                TextInput {
                    id: passwordInput
                    objectName: "passwordInput"
                    anchors.left: passwordLabel.right
                    anchors.right: parent.right
                    anchors.rightMargin: root.margin
                    anchors.verticalCenter: parent.verticalCenter
                    clip: true
                    echoMode: TextInput.Password
                    passwordCharacter: "*"
                    passwordMaskDelay: 500
                    text: account.password
                    color: "black"
                    font.family: Constants.baseFontName
                    font.pointSize: Constants.mediumTextSize
                    onAccepted: root.logIn()

                    Text {
                        anchors.fill: parent
                        visible: passwordInput.text.length === 0
                        text: "Your password"
                        color: "#aaa"
                        font: passwordInput.font
                    }
                }
            }
        }
        ZarvoButton {
            objectName: "loginButton"
            width: parent.width
            height: Constants.defaultButtonHeight
            text: "Login"
            fontPointSize: Constants.mediumTextSize
            onClicked: root.logIn()
        }
        ZarvoButton {
            objectName: "registerButton"
            width: parent.width
            height: Constants.defaultButtonHeight
            text: "Register"
            backgroundColor: "transparent"
            baseTextColor: Constants.baseSelectionColor
            fontPointSize: Constants.mediumTextSize
            onClicked: account.registerClicked()
        }
        ZarvoButton {
            objectName: "forgotButton"
            width: parent.width
            height: Constants.defaultButtonHeight
            text: "Forgot Password?"
            backgroundColor: "transparent"
            baseTextColor: Constants.baseSelectionColor
            fontPointSize: Constants.mediumTextSize
            onClicked: account.restorePasswordClicked()
        }
    }
}
