#pragma once
// What a screen reader knows of whether each item it has read shows, kept
// true as items come into sight.
//
// A reader keeps the states it read of an object (libatspi holds them for
// it) and updates them only from the state changes it is sent. The
// accessibility bridge of this Qt tells a reader that an item shows, as the
// item is shown or hidden, by its "showing" state alone, never by its
// "visible" one, and tells it nothing at all as an item comes into sight by
// a scroll or goes out of it. A reader that read an item while it stood out
// of sight (built below the fold, scrolled past, its page kept scrolled
// down) then kept taking it for one that does not show, and a review of the
// screen passed over every word it holds.
//
// So every read of an object's states is noted (the calls a reader makes on
// the bus are seen before they are answered), with what it was answered,
// and once something may have moved (a view above such an item scrolled, the
// window resized, a turn of the loop that showed, hid or renamed items), the
// items read are looked at again: where one now shows and its reader was
// last told it did not, the reader is sent both states, "visible" then
// "showing". One that goes out of sight is left as its reader knows it: it
// then stands off the window (kit_accessible.cpp), where a review passes it
// over, and telling each item a layout pushed out of sight and back (the
// schedule's coverage opened over its table) sent a reader two events an
// item for one press.
// The window's notifications are left to their own showing (live_region.h):
// their showing is what a reader speaks.

#include <QAccessible>

class QAccessibleEvent;
class QDBusMessage;
class QString;

namespace palvo::kit {

// A call a reader made on the bus, before it is answered: a read of an
// object's states is noted, with what it is answered.
void noteReaderCall(const QDBusMessage& call);

// An event the bridge is about to send: an item shown or hidden is told
// "showing" by it, which is then what its readers know of it.
void noteBridgeEvent(QAccessibleEvent* event);

// The object of the program a call on the bridge's objects is made on, or 0.
QAccessible::Id bridgeObjectOf(const QString& path);

// Tells every reader the state `state` of the object `id` is now `on`, after
// what the bridge has sent so far; false where there is no bus to tell.
bool tellReaders(QAccessible::Id id, const char* state, bool on);

// Something may have moved into or out of sight: the items read are looked
// at again soon.
void lookAgainSoon();

}  // namespace palvo::kit
