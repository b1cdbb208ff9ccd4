import QtQuick
import Palvo.Design
import Palvo.Kit

// The kit's picture field. The owner picks the file (`pickRequested`, then
// `filePicked(url)`, or nothing when cancelled) and uploads it
// (`uploadRequested(file)` with {url, name, contentType, size}, then
// `uploadFinished(address)` or `uploadFailed(message)`). The uploader checks
// the file first: its type from its first bytes (PNG, JPEG or WebP) and its
// size (at most `maxBytes`); the name and the picker's claim are not trusted.
Column {
    id: uploader
    property string imageUrl
    property string hint
    property int maxBytes: 5242880
    property bool square: false
    property bool canRemove: false
    property string chooseLabel
    property bool uploading: false
    property bool removing: false
    property string error
    // Why it takes no picture while disabled (a right the person lacks):
    // shown under the box in place of the hint, and read as the box's description.
    property string refusal
    property string uploadedUrl
    property string localUrl              // the picked file, shown when the upload gave no address
    readonly property string shown: localUrl.length > 0 ? localUrl : uploadedUrl.length > 0 ? uploadedUrl : imageUrl
    // Replace and Remove show while the pointer is over the picture, while
    // the keyboard is on either of them, after a touch on the picture, and
    // always where no mouse is connected.
    readonly property bool noMouse: !KitLogic.mouseConnected()
    property bool touched: false
    readonly property bool actionsShown: hover.hovered || touched || noMouse || replaceButton.activeFocus
                                         || removeButton.activeFocus
    signal pickRequested()
    signal uploadRequested(var file)
    signal removeRequested()
    spacing: 8

    onImageUrlChanged: { uploadedUrl = ""; localUrl = "" }

    function filePicked(url) {
        if (!url || String(url).length === 0) return
        error = ""
        const check = KitLogic.checkImageFile(url, maxBytes)
        if (check.error.length > 0) { error = Kit.lang.text(check.error); return }
        uploading = true
        uploadRequested(check)
    }
    function uploadFinished(address, file) {
        uploading = false
        uploadedUrl = address || ""
        localUrl = address ? "" : (file ? String(file.url) : "")
    }
    function uploadFailed(message) { uploading = false; error = message }
    function removeFinished(ok, message) {
        removing = false
        if (ok) { uploadedUrl = ""; localUrl = "" } else error = message
    }

    Rectangle {
        id: box
        objectName: "uploaderBox"
        width: 200
        height: uploader.square ? 200 : 200 / 1.7777
        radius: 12
        clip: true
        opacity: uploader.enabled ? 1 : 0.5
        color: hover.hovered && uploader.shown.length === 0 ? Theme.alpha(Theme.surfaceSunken, 0.3) : Theme.transparent
        HoverHandler { id: hover }
        // The dashed outline of the empty box.
        DashedOutline {
            anchors.fill: parent
            visible: uploader.shown.length === 0
            color: Theme.border
        }
        DashPressable {
            objectName: "chooseImage"
            anchors.fill: parent
            // The box clips: the ring runs inside its edge.
            focusRingInside: true
            focusRingRadius: 12
            visible: uploader.shown.length === 0
            interactive: uploader.enabled && !uploader.uploading
            semanticLabel: uploader.chooseLabel.length > 0 ? uploader.chooseLabel : Kit.lang.text("uploader.choose")
            Accessible.description: uploader.enabled ? "" : uploader.refusal
            onActivated: uploader.pickRequested()
            contentItem: Item {
                Column {
                    anchors.centerIn: parent
                    spacing: 8
                    Loader {
                        anchors.horizontalCenter: parent.horizontalCenter
                        sourceComponent: uploader.uploading ? spinner : glyph
                        Component { id: spinner; PalvoSpinner { size: 20 } }
                        Component { id: glyph; DashIcon { name: "image"; size: 20; color: hover.hovered ? Theme.textPrimary : Theme.textSecondary } }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: Kit.lang.text(uploader.uploading ? "uploader.uploading" : "uploader.choose")
                        font: Theme.smallMedium
                        color: hover.hovered ? Theme.textPrimary : Theme.textSecondary
                        textFormat: Text.PlainText
                    }
                }
            }
        }
        Image {
            objectName: "uploaderPicture"
            anchors.fill: parent
            visible: uploader.shown.length > 0
            source: uploader.shown
            // Decoded at the box's size (twice over, for sharp screens), never
            // at a picture's own, however many pixels it has.
            sourceSize: Qt.size(width * 2, height * 2)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        TapHandler {
            enabled: uploader.shown.length > 0 && uploader.enabled
            acceptedDevices: PointerDevice.TouchScreen
            onTapped: uploader.touched = !uploader.touched
        }
        Rectangle {
            anchors.fill: parent
            visible: uploader.shown.length > 0 && uploader.enabled
            color: Theme.alpha(Theme.textPrimary, 0.4)
            opacity: uploader.actionsShown ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.motion(160) } }
            Row {
                anchors.centerIn: parent
                spacing: 4
                DashIconButton { id: replaceButton; objectName: "replaceImage"; icon.name: "upload"; label: Kit.lang.text("uploader.replace"); variant: Kit.Secondary; loading: uploader.uploading; onActivated: uploader.pickRequested() }
                DashIconButton { id: removeButton; objectName: "removeImage"; visible: uploader.canRemove; icon.name: "x"; label: Kit.lang.text("uploader.remove"); variant: Kit.Destructive; loading: uploader.removing; onActivated: { uploader.removing = true; uploader.error = ""; uploader.removeRequested() } }
            }
        }
    }
    Text {
        objectName: "uploaderNote"
        readonly property string note: !uploader.enabled && uploader.refusal.length > 0 ? uploader.refusal : uploader.hint
        visible: uploader.error.length === 0 && note.length > 0
        width: 200
        text: note
        font: Theme.small
        color: Theme.textSecondary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    DashFieldError {
        objectName: "uploaderError"
        width: 200
        error: uploader.error
        leads: false
    }
}
