import QtQuick 2.12
import com.zarvo.skelvane.qmlmodels 1.0
import "../../../config"
import ".."

// The application settings panel: account, appearance, forecast, units,
// terms and about pages, with the cache and animation sliders under the rows.
SettingsControl {
    id: root
    objectName: "appSettingsControl"
    property bool isLogged: false
    property int contentBaseWidth: 0
    readonly property alias mainSettings: settings
    signal toolbarAppearanceChanged()

    readonly property int accountPage: 2
    readonly property int appearancePage: 13
    readonly property int forecastPage: 3
    readonly property int unitsPage: 4
    readonly property int termsPage: 11
    readonly property int aboutPage: 12

    visible: false
    mirrored: true
    classicDesign: false
    showHeader: false
    backgroundColor: "white"
    contentBackgroundColor: Constants.baseAppSettingsBackgroundColor
    baseTextColor: Constants.itemsAppSettingsTextColor
    baseTextSize: Constants.baseTextSize
    itemsPanelWidth: Constants.isHighResolution ? 32 * Constants.scaleCoeff + 190 : 190
    selectedItemId: accountPage

    itemsModel: ListModel {
        ListElement { idData: 2; typeData: "base"; captionData: "Account" }
        ListElement { idData: 13; typeData: "base"; captionData: "Appearance" }
        ListElement { idData: 3; typeData: "base"; captionData: "Forecast" }
        ListElement { idData: 4; typeData: "base"; captionData: "Units" }
        ListElement { idData: 11; typeData: "base"; captionData: "Terms and Conditions" }
        ListElement { idData: 12; typeData: "base"; captionData: "About" }
    }

    MainSettings {
        id: settings
    }

    itemsFooterComponent: Component {
        AdvancedAppSettings {
            mainSettings: settings
        }
    }

    // Width of the panel for a page: wider pages for the forecast and the terms.
    function widthFor(pageId) {
        var factor = pageId === forecastPage ? 3.4 : (pageId === termsPage ? 3 : 2)
        var wanted = factor * contentBaseWidth
        // Inside the window, with the margin of its left edge at its right.
        if (parent && parent.width > 0)
            wanted = Math.min(wanted, parent.width - 2 * Math.max(0, x))
        return wanted
    }

    function recomputeWidth() {
        if (contentBaseWidth > 0)
            width = widthFor(selectedItemId)
    }

    function pageFor(pageId) {
        switch (pageId) {
        case accountPage: return accountComponent
        case appearancePage: return appearanceComponent
        case forecastPage: return forecastPageComponent()
        case unitsPage: return unitsComponent
        case termsPage: return termsComponent
        case aboutPage: return aboutComponent
        default: return null
        }
    }

    function showSelectedPage() {
        contentComponent = null
        recomputeWidth()
        contentComponent = pageFor(selectedItemId)
    }

    onSelectedItemIdChanged: showSelectedPage()
    onContentBaseWidthChanged: recomputeWidth()
    // A narrower window narrows the panel.
    Connections {
        target: root.parent
        function onWidthChanged() { root.recomputeWidth() }
    }
    Component.onCompleted: showSelectedPage()

    Component {
        id: accountComponent
        AccountSettingsControl {
            onIsLoggedChanged: root.isLogged = isLogged
            Component.onCompleted: root.isLogged = isLogged
        }
    }
    Component {
        id: appearanceComponent
        AppearanceSettings {
            id: appearance
            scaleSettingActive: settings.legend
            isobarsSettingActive: settings.isobars
            weatherPickerSettingActive: settings.weatherPicker
            buoysSettingActive: settings.buoy
            weatherOpacity: settings.weatherOpacity
            onScaleSettingActiveChanged: settings.legend = scaleSettingActive
            onIsobarsSettingActiveChanged: settings.isobars = isobarsSettingActive
            onWeatherPickerSettingActiveChanged: settings.weatherPicker = weatherPickerSettingActive
            onBuoysSettingActiveChanged: settings.buoy = buoysSettingActive
            onWeatherOpacityChanged: settings.weatherOpacity = weatherOpacity
            onToolbarAppearanceChanged: root.toolbarAppearanceChanged()
            Connections {
                target: settings
                function onBuoyChanged() { appearance.buoysSettingActive = settings.buoy }
                function onLegendChanged() { appearance.scaleSettingActive = settings.legend }
                function onIsobarsChanged() { appearance.isobarsSettingActive = settings.isobars }
                function onWeatherPickerChanged() { appearance.weatherPickerSettingActive = settings.weatherPicker }
                function onWeatherOpacityChanged() { appearance.weatherOpacity = settings.weatherOpacity }
            }
        }
    }
    // Made when first shown: the page draws on the resource picker's files.
    property Component forecastComponent: null
    function forecastPageComponent() {
        if (!forecastComponent)
            forecastComponent = Qt.createComponent("ForecastSettingsControl.qml")
        if (forecastComponent.status === Component.Error)
            console.warn("Forecast page:", forecastComponent.errorString())
        return forecastComponent
    }
    Component {
        id: unitsComponent
        UnitsSettings {}
    }
    Component {
        id: termsComponent
        TermsSettings {}
    }
    Component {
        id: aboutComponent
        AboutSettings {}
    }
}
