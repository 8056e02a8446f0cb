// X errors that are no fault of the program's.
#pragma once

namespace native::x11 {

// SDL wakes its own event wait by sending an event to the program's window over a second
// connection; when the window is destroyed just then (a close request read during the wait,
// answered at once), the server may take the destruction first and answer the send with
// BadWindow, which Xlib's default handler turns into exit code 1 as the program ends. Such errors
// are dropped; every other error goes on to the handler that was in place. Called before SDL's
// X11 driver starts, which keeps the handler it finds and puts it back as it quits.
void IgnoreWakeUpsOfGoneWindows();

} // namespace native::x11
