#include "display.h"

#include "main_window.h"
#include "screen.h"

LPDIRECTDRAW DirectDrawObject;
LPDIRECTDRAWSURFACE PrimarySurface;
DDSURFACEDESC SurfaceDesc;

void Check(HRESULT result, LPCSTR failure)
{
    if (result != DD_OK) {
        FatalError(failure);
    }
}

void OpenDisplay()
{
    Check(DirectDrawCreate(NULL, &DirectDrawObject, NULL), "Couldn't init DirectDraw");
    Check(DirectDrawObject->SetCooperativeLevel(MainWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
          "Couldn't set DirectDraw cooperative level");
    Check(DirectDrawObject->SetDisplayMode(ScreenWidth, ScreenHeight, BitsPerPixel), "Couldn't set display mode");
    SurfaceDesc.dwSize = sizeof(SurfaceDesc);
    SurfaceDesc.dwFlags = DDSD_CAPS;
    SurfaceDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    Check(DirectDrawObject->CreateSurface(&SurfaceDesc, &PrimarySurface, NULL), "Couldn't create primary surface");
}

FrameTarget LockFrame()
{
    SurfaceDesc.dwSize = sizeof(SurfaceDesc);
    SurfaceDesc.dwFlags = DDSD_PITCH;
    for (;;) {
        const HRESULT result = PrimarySurface->Lock(NULL, &SurfaceDesc, DDLOCK_WAIT, NULL);
        if (result == DD_OK) {
            return {SurfaceDesc.lpSurface, SurfaceDesc.lPitch};
        }
        if (result != DDERR_SURFACELOST) {
            FatalError("Couldn't lock surface");
        }
        // The screen was taken away (another program had the focus); nothing else needs making again.
        // While it cannot be had back yet, the loop goes on handling messages and asks again later:
        // retrying here would keep Esc and a close request from ever being seen.
        if (PrimarySurface->Restore() != DD_OK) {
            return {NULL, 0};
        }
    }
}

void WaitForBlank() { DirectDrawObject->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, NULL); }

void UnlockFrame() { PrimarySurface->Unlock(SurfaceDesc.lpSurface); }

void RestoreMode() { Check(DirectDrawObject->RestoreDisplayMode(), "Couldn't restore displaymode"); }

void ReleaseDisplay()
{
    if (DirectDrawObject == NULL) {
        return;
    }
    if (PrimarySurface != NULL) {
        PrimarySurface->Release();
        PrimarySurface = NULL;
    }
    DirectDrawObject->Release();
    DirectDrawObject = NULL;
}
