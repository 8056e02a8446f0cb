#pragma once

#include <windows.h>
#include <ddraw.h>

#include "renderer.h"

extern LPDIRECTDRAW DirectDrawObject;
extern LPDIRECTDRAWSURFACE PrimarySurface;
// Creates the primary surface, then describes the screen memory after every lock.
extern DDSURFACEDESC SurfaceDesc;

// Ends the process through FatalError with the message unless the result is DD_OK.
void Check(HRESULT result, LPCSTR failure);
// Takes the screen in exclusive full-screen mode at 320 x 200 and the build's depth, and
// creates the primary surface: the visible screen, drawn directly.
void OpenDisplay();
// Locks the whole screen, restoring it for as long as it reports itself lost; a null TopRow, and
// nothing locked, when the lost screen cannot be restored yet.
FrameTarget LockFrame();
// Returns when the next vertical blank begins.
void WaitForBlank();
void UnlockFrame();
// Gives the desktop its display mode back.
void RestoreMode();
// Releases the primary surface, then the DirectDraw object.
void ReleaseDisplay();
