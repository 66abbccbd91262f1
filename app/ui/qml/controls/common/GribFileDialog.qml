import QtQuick 2.12
import QtQuick.Dialogs 1.3

// The dialog that opens a forecast file. The window makes it on first use:
// the stock dialog is a whole widget set of its own, which a start without it
// does not pay for.
FileDialog {
    title: "Please, choose a file"
    folder: shortcuts.home
    nameFilters: ["Grib files (*.grb *.grib *.grb2 *.grib2)", "All files (*)"]
    selectExisting: true
    selectMultiple: false
    selectFolder: false
}
