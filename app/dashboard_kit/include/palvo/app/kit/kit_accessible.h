#pragma once
// How the kit's controls read to a screen reader. Qt Quick's own reading of
// an item takes its role and states from the item's `Accessible` attached
// object, which in this Qt has no expanded or collapsed state, tells no
// busy or disabled state of a control that only stops reacting, and lets a
// templated button's own role (a push button) win over the one a control
// gives. The kit's controls are read instead through interfaces of their own,
// made by a factory only when a reader first asks about a control (Qt keeps
// each one for the control's life), so a page that no reader reads pays
// nothing for them:
//
//   - every kit pressable (the C++ controls and the QML DashPressable): its
//     role (a check box while it carries a checked state: Qt gives the bus no
//     toggle button or switch), checked, expanded or collapsed, selected,
//     busy, and disabled while it takes no press; a press and a toggle action
//     only while it acts;
//   - the text box of DashTextInput: a password field while its text is
//     hidden (the text it gives is masked, never the secret), and the error
//     of the form field around it as its description;
//   - a progress reading: its value, from 0 to 100;
//   - every item's name and description in plain words (plainWords);
//   - the data table: a table of rows and columns whose cells give their
//     row, their column and the column's header, the row's keyboard stop
//     standing for the row's first cell.
//   - a painted chart (the kit's trend and shares, and an area's own painted
//     face that names each of its `labels`' points by a `pointReading(int)`
//     method): a chart, named by the page or by the heading it stands under,
//     whose points are its items, each read with its label and value.
//
// `announce` says a message to a screen reader (a page opened, a result
// chosen, a refusal, a live region's words): one of the window's
// notification objects takes the words and shows, which a reader speaks as
// it comes, once the bus has gone quiet (live_region.h).

#include <QString>

class QQuickItem;

namespace palvo::kit {

// Installs the factory (once; any later call does nothing).
void installAccessibility();

// Says `message` through the window `within` stands in, while a reader
// listens (nothing otherwise). An empty message says nothing.
void announce(QQuickItem* within, const QString& message);

// Takes back what `within` asked to be said and is still waiting for the bus
// to go quiet (a page's name, when the person has gone on to another page).
void withdraw(QQuickItem* within);

// `text` without the marks of direction the formatting draws around a figure
// or a name (the isolates U+2066 to U+2069, the embeddings and overrides
// U+202A to U+202E, and the left-to-right, right-to-left and Arabic letter
// marks): what every name and description on the bus reads as, so that a
// braille display and a search by name meet the words alone.
QString plainWords(QString text);

// The words a Text item shows: its text, without the tags of the markup it is
// drawn from when its format is rich, styled or markdown (`<font face="…">5</font>
// stamps` shows, and reads, as "5 stamps"). Empty for an item that is no Text.
QString wordsShown(const QQuickItem* text);

}  // namespace palvo::kit
