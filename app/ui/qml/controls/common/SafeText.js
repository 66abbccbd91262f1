.pragma library

// Text from outside (a service's observations, a downloaded description) shown
// as rich text: only plain formatting tags survive, each without attributes,
// so nothing can load a picture, follow a link or carry a script.
var allowedTags = ["b", "strong", "i", "em", "u", "s", "br", "p", "div", "span", "small", "big", "sub", "sup",
                   "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "li", "table", "thead", "tbody", "tr",
                   "td", "th", "hr", "pre", "code", "tt"]

function sanitizedHtml(text) {
    if (text === undefined || text === null)
        return ""
    var html = String(text).replace(/[\u0001\u0002]/g, "")
    // Whatever a script, a style sheet or a comment holds is no text to show.
    html = html.replace(/<\s*(script|style)\b[\s\S]*?<\s*\/\s*\1\s*>/gi, "")
    html = html.replace(/<!--[\s\S]*?-->/g, "")
    // Allowed tags are set aside without their attributes, every other tag
    // goes, and any "<" or ">" still left is shown as itself.
    var kept = []
    html = html.replace(/<(\/?)([a-zA-Z][a-zA-Z0-9]*)\b[^<>]*>/g, function (tag, closing, name) {
        var lower = name.toLowerCase()
        if (allowedTags.indexOf(lower) < 0)
            return ""
        kept.push("<" + closing + lower + ">")
        return "\u0001" + (kept.length - 1) + "\u0002"
    })
    html = html.replace(/</g, "&lt;").replace(/>/g, "&gt;")
    return html.replace(/\u0001(\d+)\u0002/g, function (marker, index) { return kept[Number(index)] })
}

function isHtml(text) {
    return /<\/?[a-zA-Z][^<>]*>/.test(String(text))
}
