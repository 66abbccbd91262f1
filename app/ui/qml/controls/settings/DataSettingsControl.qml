import QtQuick 2.12
import com.zarvo.skelvane.qmlmodels 1.0
import "../../config"
import "common"
import "data"
import "../common" as Common

// The data panel: the catalogue's resources, the favourites, the advanced
// download page, the downloaded files and the import of a GRIB file. It only
// reports what the user chose; the main window acts on its signals.
SettingsControl {
    id: root
    property var mapPointNE
    property var mapPointSW
    property real appAspectRatio: 1.0
    property alias downloadedFiles: downloadedModel
    property alias favouriteFiles: favouritesModel
    // The page on show, once it is complete.
    property Item currentPage: null
    readonly property real pageSideInset: Constants.isHighResolution ? 48 : 12
    readonly property real pageBottomInset: Constants.isHighResolution ? 48 : 0

    signal resourceClicked(var resource)
    signal openDownloadedFileClicked(string fileName, var meteoEntities, var pointNE, var pointSW)
    signal openFavoriteFileClicked(string fileName)
    signal advancedDownloadClicked(int dayFrom, int timeFrom, int stepsCount, int stepSize, var meteoEntitiesToDownload)
    signal advancedSaveClicked(int dayFrom, int timeFrom, int stepsCount, int stepSize, var meteoEntitiesToDownload,
                               string fileName)
    signal importFileClicked()

    objectName: "dataSettingsControl"
    visible: false
    mirrored: true
    headerText: "Zarvo Forecast"
    selectedItemId: 2

    MeteoFileListModel { id: downloadedModel; favorite: false }
    MeteoFileListModel { id: favouritesModel; favorite: true }

    itemsModel: ListModel {
        ListElement { idData: 1; typeData: "caption"; captionData: "ONLINE DATA" }
        ListElement {
            idData: 2; typeData: "base"; captionData: "Zarvo Forecast"
            iconData: "qrc:/assets/settings/data/ic-zarvo-maps@2x.png"
        }
        ListElement {
            idData: 3; typeData: "base"; captionData: "Favourites"
            iconData: "qrc:/assets/settings/data/ic-fafourites@2x.png"
        }
        ListElement {
            idData: 4; typeData: "base"; captionData: "Advanced Download"
            iconData: "qrc:/assets/settings/data/ic-advanced-download@2x.png"
        }
        ListElement { idData: 5; typeData: "caption"; captionData: "OFFLINE" }
        ListElement {
            idData: 6; typeData: "base"; captionData: "Saved Files"
            iconData: "qrc:/assets/settings/data/ic-open-file@2x.png"
        }
        ListElement {
            idData: 7; typeData: "button"; captionData: "Import GRIB File"
            iconData: "qrc:/assets/settings/data/ic-import-file@2x.png"
        }
    }

    function pageOf(id) {
        switch (id) {
        case 2: return resourcesPage
        case 3: return favouritesPage
        case 4: return advancedPage
        case 6: return downloadsPage
        }
        return null
    }

    function showPage() {
        contentComponent = null
        currentPage = null
        if (selectedItemId === 3)
            favouritesModel.fill()
        else if (selectedItemId === 6)
            downloadedModel.fill()
        contentComponent = pageOf(selectedItemId)
    }

    // The resources are read from the catalogue again whenever their page
    // becomes visible, so a catalogue renewed by a login shows up.
    function refreshResources() {
        if (visible && selectedItemId === 2 && currentPage && currentPage.resources)
            currentPage.resources.update()
    }

    onSelectedItemIdChanged: showPage()
    onVisibleChanged: refreshResources()
    onButtonClicked: if (id === 7) importFileClicked()
    Component.onCompleted: {
        downloadedModel.fill()
        favouritesModel.fill()
        showPage()
    }

    // A page is inset from the pane's edges and reports itself when complete.
    function pageReady(page) {
        currentPage = page
        refreshResources()
    }

    Component {
        id: resourcesPage
        Item {
            id: page
            objectName: "resourcesPage"
            property alias resources: picker
            property real loaderHeight: 0
            height: loaderHeight
            Component.onCompleted: root.pageReady(page)
            ResourcesPanel {
                id: picker
                anchors.fill: parent
                anchors.leftMargin: root.pageSideInset
                anchors.rightMargin: root.pageSideInset
                anchors.bottomMargin: root.pageBottomInset
                highlightActiveResource: true
                onResourceClicked: {
                    root.resourceClicked(resource)
                    root.closed()
                }
            }
        }
    }

    Component {
        id: favouritesPage
        Item {
            id: page
            objectName: "favouritesPage"
            property alias repository: favourites
            property real loaderHeight: 0
            height: loaderHeight
            Component.onCompleted: root.pageReady(page)
            MeteoFilesRepository {
                id: favourites
                anchors.fill: parent
                anchors.leftMargin: root.pageSideInset
                anchors.rightMargin: root.pageSideInset
                anchors.bottomMargin: root.pageBottomInset
                filesModel: favouritesModel
                emptyIconPath: Constants.picture("qrc:/assets/settings/data/no-favourites")
                emptyCaption: "No favourite items"
                onOpenFileClicked: root.openFavoriteFileClicked(fileName)
                onDeleteFileClicked: root.deleteFile(favouritesModel, fileName)
            }
        }
    }

    Component {
        id: advancedPage
        Item {
            id: page
            objectName: "advancedPage"
            property alias advanced: advancedSettings
            property real loaderHeight: 0
            height: loaderHeight
            Component.onCompleted: root.pageReady(page)
            AdvancedDownloadSettings {
                id: advancedSettings
                anchors.fill: parent
                anchors.leftMargin: root.pageSideInset
                anchors.rightMargin: root.pageSideInset
                anchors.bottomMargin: root.pageBottomInset
                mapPointNE: root.mapPointNE
                mapPointSW: root.mapPointSW
                appAspectRatio: root.appAspectRatio
                mobile: root.mobile
                onDownloadClicked: root.advancedDownloadClicked(dayFrom, timeFrom, stepsCount, stepSize,
                                                                meteoEntitiesToDownload)
                onSaveClicked: root.advancedSaveClicked(dayFrom, timeFrom, stepsCount, stepSize,
                                                        meteoEntitiesToDownload, fileName)
            }
        }
    }

    Component {
        id: downloadsPage
        Item {
            id: page
            objectName: "downloadsPage"
            property alias repository: downloads
            property real loaderHeight: 0
            height: loaderHeight
            Component.onCompleted: root.pageReady(page)
            MeteoFilesRepository {
                id: downloads
                anchors.fill: parent
                anchors.leftMargin: root.pageSideInset
                anchors.rightMargin: root.pageSideInset
                anchors.bottomMargin: root.pageBottomInset
                filesModel: downloadedModel
                onOpenFileClicked: root.openDownloadedFileClicked(fileName, meteoEntities, pointNE, pointSW)
                onDeleteFileClicked: root.deleteFile(downloadedModel, fileName)
            }
        }
    }

    // A delete the model refuses is told, with why.
    function deleteFile(model, fileName) {
        if (model.deleteFile(fileName))
            return
        console.warn("Not deleted:", fileName)
        deleteRefusedBox.show(qsTr("\"%1\" was not deleted: only files inside the program's own downloads and "
                                   + "favourites folders are deleted, and it is not one of them, or it is already "
                                   + "gone or cannot be removed.").arg(fileName))
    }

    Common.MessageBox {
        id: deleteRefusedBox
        objectName: "deleteRefusedBox"
        title: "Error"
    }
}
