import QtQuick 2.12
import QtTest 1.2
import QtPositioning 5.12
import "../../qml/config"
import "../../qml/controls/settings/data"

Item {
    id: scene
    width: 900
    height: 600

    Component {
        id: fileMaker
        QtObject {
            property string fileName: ""
            property string filePath: ""
            property string fileDescription: ""
            property string baseFileDescription: "Wind"
            property string creationDate: "Dec 17, 2026"
            property bool hasWarning: false
            property string leftLong: "5°W"
            property string rigthLong: "10°E"
            property string topLat: "50°N"
            property string botLat: "40°N"
            property var supportedMeteoEntites: [1, 3]
            property var pointNE: QtPositioning.coordinate(50, 10)
            property var pointSW: QtPositioning.coordinate(40, -5)
        }
    }
    // A file list as the panel's models present it: deleting refills it.
    Component {
        id: listMaker
        QtObject {
            id: list
            property var data: []
            property var deleted: []
            function get(index) { return index >= 0 && index < data.length ? data[index] : null }
            function deleteFile(path) {
                deleted.push(path)
                // The new list notifies its change, as the model's refill does.
                data = data.filter(function(file) { return file.filePath !== path })
                return true
            }
        }
    }
    Component {
        id: repositoryMaker
        MeteoFilesRepository {
            width: 900
            height: 600
            emptyIconPath: Constants.picture("qrc:/assets/settings/data/no-favourites")
            emptyCaption: "No favourite items"
        }
    }

    SignalSpy { id: openSpy; signalName: "openFileClicked" }

    TestCase {
        name: "MeteoFiles"
        when: windowShown

        function filesModel(count, warningIndex) {
            var files = []
            for (var i = 0; i < count; ++i)
                files.push(fileMaker.createObject(scene, { fileName: "file" + i, filePath: "/data/downloads/file" + i,
                                                           hasWarning: i === warningIndex }))
            return listMaker.createObject(scene, { data: files })
        }
        function makeRepository(model) {
            var repository = createTemporaryObject(repositoryMaker, scene, { filesModel: model })
            // The panel deletes through the model, as the data panel wires it.
            repository.deleteFileClicked.connect(function(path) { model.deleteFile(path) })
            openSpy.clear()
            openSpy.target = repository
            waitForRendering(repository)
            return repository
        }

        // Every text item below `item` that shows `text`.
        function textsShowing(item, text, found) {
            found = found || []
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i]
                if (child.text === text && child.contentWidth !== undefined)
                    found.push(child)
                textsShowing(child, text, found)
            }
            return found
        }

        function test_namesAreShownAsTheyAreNotAsMarkup() {
            var name = "<i>trip"
            var file = fileMaker.createObject(scene, { fileName: name, filePath: "/data/favourites/" + name })
            var repository = makeRepository(listMaker.createObject(scene, { data: [file] }))
            var shown = textsShowing(repository, name)
            verify(shown.length >= 2, "the list's row and the details")
            for (var i = 0; i < shown.length; ++i) {
                var plain = createTemporaryQmlObject("import QtQuick 2.12; Text { textFormat: Text.PlainText }", scene)
                plain.font = shown[i].font
                plain.text = name
                compare(shown[i].contentWidth, plain.contentWidth, "a name drawn as markup")
            }
        }

        function test_startsOnTheFirstFile() {
            var repository = makeRepository(filesModel(3))
            compare(repository.selectedIndex, 0)
            compare(repository.selectedMeteoFile.fileName, "file0")
            verify(!findChild(repository, "emptyState").visible)
            repository.selectedIndex = 2
            compare(repository.selectedMeteoFile.fileName, "file2")
        }

        function test_deletingTheThirdOfFiveSelectsTheSecond() {
            var model = filesModel(5)
            var repository = makeRepository(model)
            repository.selectedIndex = 2
            mouseClick(findChild(repository, "deleteButton"))
            compare(model.deleted, ["/data/downloads/file2"])
            compare(repository.selectedIndex, 1)
            compare(repository.selectedMeteoFile.fileName, "file1")
        }

        function test_deletingTheFirstSelectsTheOneThatMovedUp() {
            var model = filesModel(3)
            var repository = makeRepository(model)
            mouseClick(findChild(repository, "deleteButton"))
            compare(repository.selectedIndex, 0)
            compare(repository.selectedMeteoFile.fileName, "file1")
        }

        function test_deletingTheOnlyFileShowsTheEmptyState() {
            var model = filesModel(1)
            var repository = makeRepository(model)
            mouseClick(findChild(repository, "deleteButton"))
            compare(repository.selectedMeteoFile, null)
            verify(findChild(repository, "emptyState").visible)
            compare(findChild(repository, "emptyCaption").text, "No favourite items")
        }

        function test_aShorterListMovesTheSelectionToItsEnd() {
            var model = filesModel(4)
            var repository = makeRepository(model)
            repository.selectedIndex = 3
            model.data = model.data.slice(0, 2)
            compare(repository.selectedIndex, 1)
            compare(repository.selectedMeteoFile.fileName, "file1")
        }

        function test_aFileWithAWarningCannotBeOpened() {
            var model = filesModel(2, 1)
            var repository = makeRepository(model)
            var open = findChild(repository, "openButton")
            verify(open.enabled)
            mouseClick(open)
            compare(openSpy.count, 1)
            compare(openSpy.signalArguments[0][0], "/data/downloads/file0")
            compare(Array.from(openSpy.signalArguments[0][1]), [1, 3])
            compare(openSpy.signalArguments[0][2].latitude, 50)
            repository.selectedIndex = 1
            verify(!open.enabled)
            mouseClick(open)
            compare(openSpy.count, 1)
            // It can still be deleted.
            mouseClick(findChild(repository, "deleteButton"))
            compare(model.deleted, ["/data/downloads/file1"])
        }

        function test_detailsShowTheSelectedFile() {
            var repository = makeRepository(filesModel(2))
            repository.selectedIndex = 1
            var details = findChild(repository, "fileDetails")
            var boundaries = findChild(details, "forecastBoundaries")
            compare(boundaries.north, "50°N")
            compare(boundaries.sourth, "40°N")
            compare(boundaries.west, "5°W")
            compare(boundaries.east, "10°E")
            var margin = Constants.settingsContentPrefferedMargin
            fuzzyCompare(details.height, 8 * 30 * Constants.scaleCoeff + 8 * margin, 0.01)
        }
    }
}
