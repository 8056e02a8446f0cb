// The colours a message box on X11 can be drawn in. SDL's X11 message box draws with its colours'
// 8-8-8 words as pixel values, which only a 24-bit TrueColor screen shows as those colours (an
// 8-bit one shows them all black).
#pragma once

namespace native::x11 {

// Elsewhere on X11: true, with the screen's own black and white pixels, and its own colormap
// installed (the program's, plasma8's palette, may be the one the screen shows). False where the
// words are the colours, or there is no X display.
bool PlainBoxColours(unsigned long& black, unsigned long& white);

} // namespace native::x11
