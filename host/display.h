#pragma once

#include <windows.h>
#include <ddraw.h>

#include "renderer.h"

extern LPDIRECTDRAW DirectDrawObject;
extern LPDIRECTDRAWSURFACE PrimarySurface;
// Creates the surfaces, then describes the memory of the frame after every lock.
extern DDSURFACEDESC SurfaceDesc;
// The display mode the program runs in, once set: 320 x 200 where the display has it at the
// build's depth, else the smallest larger mode it lists.
extern DWORD ModeWidth;
extern DWORD ModeHeight;
// In a larger mode: the frame's own 320 x 200 surface, and where it is stretched to on the screen,
// the largest centred 4:3 area, black around it. Null in 320 x 200, where the frame is the screen.
extern LPDIRECTDRAWSURFACE FrameSurface;
extern RECT PictureArea;
// Another program has changed the display mode since the program last set it: it sets its mode
// again before the next frame. Then, until a lock succeeds, ModeJustSet.
extern bool ModeTaken;
extern bool ModeJustSet;

// Ends the process through FatalError with the message unless the result is DD_OK.
void Check(HRESULT result, LPCSTR failure);
// Takes the screen in exclusive full-screen mode at 320 x 200 and the build's depth, or the
// smallest larger mode the display lists where it has no 320 x 200, and creates the primary
// surface: the visible screen, drawn directly in 320 x 200.
void OpenDisplay();
// What a change of the display mode tells the window: the mode's depth, width and height.
void NoteDisplayMode(DWORD bitsPerPixel, DWORD width, DWORD height);
// Locks the frame's memory (the whole screen in 320 x 200), restoring it for as long as it reports
// itself lost; a null TopRow, and nothing locked, when the lost screen cannot be had back yet.
FrameTarget LockFrame();
// Returns when the next vertical blank begins.
void WaitForBlank();
// Ends the lock; in a larger mode, the frame is then stretched onto the screen.
void UnlockFrame();
// Gives the desktop its display mode back.
void RestoreMode();
// Releases the frame's own surface, the primary surface, then the DirectDraw object.
void ReleaseDisplay();
