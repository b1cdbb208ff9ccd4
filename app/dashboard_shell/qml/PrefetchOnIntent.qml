import QtQuick
import Palvo.Kit
import Palvo.Shell

// Warms the page at `path` when the user shows the intent to open it (the
// pointer resting on what it wraps, a press, or focus arriving): sidebar
// rows, palette entries and links wrap themselves in it. Safe to repeat.
DashIntent {
    id: warm
    property string path
    onIntent: if (warm.path.length > 0) ShellServices.prefetchRoute(warm.path)
}
