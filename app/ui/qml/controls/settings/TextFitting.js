.pragma library

// Keeps a caption label's point size at the row's text size, but never taller
// than the label: raised back to `textSize` when below it, lowered to the
// label's height less 2 (1 for labels 3 pixels high or less) when above it.
function fit(label, textSize) {
    if (label.height <= 0)
        return
    if (label.font.pointSize < textSize)
        label.font.pointSize = textSize
    if (label.font.pointSize > label.height)
        label.font.pointSize = label.height > 3 ? label.height - 2 : 1
}
