#pragma once
// What the message handling is doing now, for a window that must tell one case from another.
#include "platform/ui/window.h"

namespace ui {

// Whether a message being pre-translated was posted (PostMessage) rather than typed, clicked or
// sent: a window that hands a message on by posting it knows so its own posted copy, which
// passes the pre-translation of the target's parents again, and hands it on no further.
// True while `msg` is the posted message being delivered now (its pre-translation or its window
// procedure), false for every other message.
bool IsPostedMessage(const Message& msg);

// How many pumps of the program's own work run now, one inside another (PumpPendingMessages: a
// wait or progress window's pump inside a handler); 0: none. Input handled while it is above
// what it was when a handler started comes during that handler's work.
int WorkPumpDepth();

}  // namespace ui
