import QtQuick
import Palvo.Shell

// The booted application: the shell's root view over the boot's container.
DashAppRoot {
    objectName: "bootedApp"
}
