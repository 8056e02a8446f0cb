/*
 * Asks the default X screen, over a short-lived connection of its own, whether 0xRRGGBB words work
 * as pixel values there.
 */
#include "x11/box_colours.h"

#include <X11/Xlib.h>

namespace native::x11 {

bool PlainBoxColours(unsigned long& black, unsigned long& white)
{
    Display* connection = XOpenDisplay(nullptr);
    if (connection == nullptr) {
        return false;
    }
    const int screen = DefaultScreen(connection);
    const Visual* visual = DefaultVisual(connection, screen);
    // The class alone is not enough: a 16-bit TrueColor screen with red mask 0xf800 fails here.
    const bool wordsAreColours = visual->c_class == TrueColor && visual->red_mask == 0xff0000 &&
                                 visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
    if (!wordsAreColours) {
        black = BlackPixel(connection, screen);
        white = WhitePixel(connection, screen);
        XInstallColormap(connection, DefaultColormap(connection, screen));
    }
    // Closing also sends the buffered XInstallColormap request.
    XCloseDisplay(connection);
    return !wordsAreColours;
}

} // namespace native::x11
