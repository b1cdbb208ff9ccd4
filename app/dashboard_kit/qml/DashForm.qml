import QtQuick
import Palvo.Kit

// The form around labelled fields: validate() checks every DashFormField with
// a validator inside it at once and answers whether none shows a message;
// reset() takes every such message away. A form inside another answers for
// its own fields only.
Item {
    id: form
    readonly property bool kitForm: true
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height

    function validate() { return KitLogic.validateForm(form) }
    function reset() { KitLogic.resetForm(form) }
}
