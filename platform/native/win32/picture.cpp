/*
 * Presents the exclusive window's picture from the state in TheDirectDraw. New frames, repeated
 * pictures and expose requests all go through one helper, which uses up the pending RepaintAll and
 * PictureWanted flags. Without a mode (Depth 0) nothing is presented.
 */
#include "win32/picture.h"

#include "backends.h"
#include "win32/face.h"

namespace native {

namespace {

void Show(const Frame& frame)
{
    Present(frame, TheDirectDraw.RepaintAll);
    TheDirectDraw.RepaintAll = false;
    TheDirectDraw.PictureWanted = false;
}

Frame PrimaryFrame() { return {TheDirectDraw.Memory, TheDirectDraw.Pitch, TheDirectDraw.Depth, TheDirectDraw.Palette}; }

} // namespace

void ShowPrimary()
{
    if (TheDirectDraw.Depth != 0 && !TheDirectDraw.Lost) {
        Show(PrimaryFrame());
    }
}

void ShowStandingPicture(HWND hwnd)
{
    // Unlike ShowPrimary this does not test Lost, so the last frame stays up while another window
    // has the focus.
    if (hwnd != TheDirectDraw.Exclusive || TheDirectDraw.Depth == 0 || TheDirectDraw.Locked) {
        return;
    }
    TheDirectDraw.RepaintAll = true;
    // The canvas is 32-bit and black until the first frame: shown as it is, it is not written.
    if (TheDirectDraw.FramesShown > 0 || TheDirectDraw.OnCanvas) {
        Show(PrimaryFrame());
        return;
    }
    // A row is ModeWidth * 4 bytes, 1280 for 320 pixels.
    static const std::vector<std::uint32_t> Black(static_cast<std::size_t>(ModeWidth) * ModeHeight, 0);
    Show({reinterpret_cast<const std::uint8_t*>(Black.data()), ModeWidth * 4, 32, nullptr});
}

void ShowWantedPicture()
{
    if (TheDirectDraw.PictureWanted) {
        TheDirectDraw.PictureWanted = false;
        ShowStandingPicture(TheDirectDraw.Exclusive);
    }
}

} // namespace native
