// One frame per refresh also on a DirectDraw whose vertical-blank wait returns at once.
#pragma once

#include <windows.h>

// Who keeps the frames to the display's refresh.
enum FramePacing {
    // The first frames: their vertical-blank waits are timed.
    TimingTheBlank,
    // The display: its wait waits, or the frames go out at its refresh some other way. The loop
    // makes no call of its own for it from then on.
    DisplayPaces,
    // The loop itself: the wait returns at once, so frames are drawn at whole refreshes counted
    // from the first one the loop paced, and before each it waits for its refresh or for a message.
    LoopPaces,
};

extern FramePacing Pacing;
// The performance counter's ticks in one second and in one refresh; 0 until the first frame.
extern LONGLONG TicksPerSecond;
extern LONGLONG RefreshTicks;
// While timing: the frames timed so far, when the last wait returned, and how many turns of the
// loop in a row took a refresh although the wait itself returned at once.
extern int FramesTimed;
extern LONGLONG LastBlank;
extern int TurnsOfARefresh;
// While the loop paces: the refresh the next frame is due at, and what the loop waits on for it
// (NULL where no timer could be had).
extern LONGLONG NextFrameDue;
extern HANDLE RefreshTimer;

// Whether the next frame may be drawn now: at once unless the loop paces. Then, before the frame's
// refresh, it waits for that refresh or for a message, whichever comes first, and says whether the
// refresh came first. A frame found late is due at once, however late.
bool FrameIsDue();
// The vertical-blank wait of a frame; on the first frames, also timed, to tell who paces.
void WaitForRefresh();
// Waits a refresh, or less if a message comes: for a screen that cannot be had back yet.
void WaitARefresh();
