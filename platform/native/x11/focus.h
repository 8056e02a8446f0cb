// The focus on an X server that no window manager gives: the server leaves it on nothing once the
// window that had it goes (another program's, which took it from this one), and a window of the
// program's would wait for it for ever, Esc unheard. Such a window takes it where nobody has it.
#pragma once

#include <X11/Xlib.h>

namespace native::x11 {

// Where the focus is, as a window of the program's that is shown and waits for it sees it.
enum class Focus {
    Settled,   // the window has it, is not viewable, or a window manager gives it as it sees fit
    Nobodys,   // nobody has it, and no window manager runs to give it: the window is to take it
    Elsewhere, // another window has it, and no window manager runs: once that one goes, nobody will
};
Focus LookAtFocus(Display* connection, ::Window window);
// Has the connection hear of the screen's top-level windows going (their structure's changes, on
// the root window), so that a wait for the focus hears the window that has it go. The root's
// other events the connection hears stay as they are.
void HearWindowsGo(Display* connection, ::Window window);

} // namespace native::x11
