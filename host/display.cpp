#include "display.h"

#include "main_window.h"
#include "palette.h"
#include "screen.h"

LPDIRECTDRAW DirectDrawObject;
LPDIRECTDRAWSURFACE PrimarySurface;
DDSURFACEDESC SurfaceDesc;
DWORD ModeWidth;
DWORD ModeHeight;
LPDIRECTDRAWSURFACE FrameSurface;
RECT PictureArea;
bool ModeTaken;
bool ModeJustSet;

void Check(HRESULT result, LPCSTR failure)
{
    if (result != DD_OK) {
        FatalError(failure);
    }
}

// Of the modes the display lists, the smallest at the build's depth that holds the frame and is
// not 320 x 200 itself, which was refused.
static HRESULT WINAPI NoteLargerMode(LPDDSURFACEDESC mode, LPVOID)
{
    const DWORD width = mode->dwWidth;
    const DWORD height = mode->dwHeight;
    if (mode->ddpfPixelFormat.dwRGBBitCount == BitsPerPixel && width >= ScreenWidth && height >= ScreenHeight &&
        (width != ScreenWidth || height != ScreenHeight) &&
        (ModeWidth == 0 || width * height < ModeWidth * ModeHeight)) {
        ModeWidth = width;
        ModeHeight = height;
    }
    return DDENUMRET_OK;
}

// Displays of today seldom offer 320 x 200, and programs of its time that met a card without
// their mode took the next one the card listed: so does this one, and stretches its frame there.
static void TakeLargerMode()
{
    DirectDrawObject->EnumDisplayModes(0, NULL, NULL, NoteLargerMode);
    if (ModeWidth == 0) {
        FatalError("Couldn't set display mode");
    }
    Check(DirectDrawObject->SetDisplayMode(ModeWidth, ModeHeight, BitsPerPixel), "Couldn't set display mode");
}

// The whole screen black, as it is around the picture; in 8 bits that is palette entry 0.
static void BlackenScreen()
{
    DDBLTFX fill = {};
    fill.dwSize = sizeof(fill);
    fill.dwFillColor = 0;
    PrimarySurface->Blt(NULL, NULL, NULL, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
}

// The largest centred 4:3 area of the screen, the shape 320 x 200 had on the monitors of its
// time, as the native programs place their picture too.
static void PlacePicture()
{
    LONG width = static_cast<LONG>(ModeWidth);
    LONG height = static_cast<LONG>(ModeHeight);
    if (width * 3 > height * 4) {
        width = height * 4 / 3;
    } else {
        height = width * 3 / 4;
    }
    PictureArea.left = (static_cast<LONG>(ModeWidth) - width) / 2;
    PictureArea.top = (static_cast<LONG>(ModeHeight) - height) / 2;
    PictureArea.right = PictureArea.left + width;
    PictureArea.bottom = PictureArea.top + height;
}

// The primary surface, and in a larger mode the frame's own, black around where it goes.
static void CreateSurfaces()
{
    SurfaceDesc.dwSize = sizeof(SurfaceDesc);
    SurfaceDesc.dwFlags = DDSD_CAPS;
    SurfaceDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    Check(DirectDrawObject->CreateSurface(&SurfaceDesc, &PrimarySurface, NULL), "Couldn't create primary surface");
    if (ModeWidth == ScreenWidth && ModeHeight == ScreenHeight) {
        return;
    }
    // The frame's own surface, in the screen's pixel format.
    SurfaceDesc.dwSize = sizeof(SurfaceDesc);
    SurfaceDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    SurfaceDesc.dwWidth = ScreenWidth;
    SurfaceDesc.dwHeight = ScreenHeight;
    SurfaceDesc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    Check(DirectDrawObject->CreateSurface(&SurfaceDesc, &FrameSurface, NULL), "Couldn't create primary surface");
    PlacePicture();
    BlackenScreen();
}

// Surfaces made while another program had the display in its own mode (it gave the desktop its
// mode back between this program's setting its mode and making them) cannot be restored in the
// program's mode: they are made again, and the palette attached again.
static void MakeSurfacesAgain()
{
    if (FrameSurface != NULL) {
        FrameSurface->Release();
        FrameSurface = NULL;
    }
    PrimarySurface->Release();
    PrimarySurface = NULL;
    CreateSurfaces();
    if constexpr (BitsPerPixel == 8) {
        PrimarySurface->SetPalette(PrimaryPalette);
    }
}

void OpenDisplay()
{
    Check(DirectDrawCreate(NULL, &DirectDrawObject, NULL), "Couldn't init DirectDraw");
    Check(DirectDrawObject->SetCooperativeLevel(MainWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
          "Couldn't set DirectDraw cooperative level");
    // Known before it is set: another program may change the mode while this one sets it.
    ModeWidth = ScreenWidth;
    ModeHeight = ScreenHeight;
    if (DirectDrawObject->SetDisplayMode(ScreenWidth, ScreenHeight, BitsPerPixel) != DD_OK) {
        ModeWidth = 0;
        ModeHeight = 0;
        TakeLargerMode();
    }
    CreateSurfaces();
}

void NoteDisplayMode(DWORD bitsPerPixel, DWORD width, DWORD height)
{
    // Told of every change, the program's own included; before the program sets a mode, none counts.
    ModeTaken = ModeWidth != 0 && (width != ModeWidth || height != ModeHeight || bitsPerPixel != BitsPerPixel);
}

FrameTarget LockFrame()
{
    if (ModeTaken) {
        // Another program gave the desktop its mode back after this one had set its own (as one
        // that loses the focus does), or set a mode of its own. Taken back here, once the program
        // has the focus; its surfaces then report themselves lost and are restored below. A mode
        // still refused leaves the surfaces lost, and Restore's answer asks for it again.
        ModeTaken = false;
        ModeJustSet = true;
        DirectDrawObject->SetDisplayMode(ModeWidth, ModeHeight, BitsPerPixel);
    }
    for (;;) {
        LPDIRECTDRAWSURFACE const drawn = FrameSurface != NULL ? FrameSurface : PrimarySurface;
        SurfaceDesc.dwSize = sizeof(SurfaceDesc);
        SurfaceDesc.dwFlags = DDSD_PITCH;
        const HRESULT result = drawn->Lock(NULL, &SurfaceDesc, DDLOCK_WAIT, NULL);
        if (result == DD_OK) {
            ModeJustSet = false;
            return {SurfaceDesc.lpSurface, SurfaceDesc.lPitch};
        }
        if (result != DDERR_SURFACELOST) {
            FatalError("Couldn't lock surface");
        }
        // The screen was taken away (another program had the focus); nothing else needs making again.
        // While it cannot be had back yet, the loop goes on handling messages and asks again later:
        // retrying here would keep Esc and a close request from ever being seen.
        const HRESULT restored = drawn->Restore();
        if (restored == DDERR_WRONGMODE && ModeJustSet) {
            // The mode is the program's own again, so the surface was made in another one.
            ModeJustSet = false;
            MakeSurfacesAgain();
            continue;
        }
        if (restored == DDERR_WRONGMODE) {
            // Made in a mode the display no longer has: another program changed it.
            ModeTaken = true;
        }
        if (restored != DD_OK) {
            return {NULL, 0};
        }
    }
}

void WaitForBlank() { DirectDrawObject->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, NULL); }

// In a larger mode: the frame onto its area of the screen, which DirectDraw stretches. A screen
// lost meanwhile is restored and made black again once, and the next frame tries again otherwise.
static void ShowFrame()
{
    if constexpr (BitsPerPixel == 8) {
        // Palette entry 0 is the black around the picture (palette.cpp), and every entry of the
        // ramp is in the picture: its pixels of entry 0 are shown through entry 1, the same white.
        unsigned char* row = static_cast<unsigned char*>(SurfaceDesc.lpSurface);
        for (int y = 0; y < ScreenHeight; ++y, row += SurfaceDesc.lPitch) {
            for (int x = 0; x < ScreenWidth; ++x) {
                if (row[x] == 0) {
                    row[x] = 1;
                }
            }
        }
    }
    FrameSurface->Unlock(SurfaceDesc.lpSurface);
    if (PrimarySurface->Blt(&PictureArea, FrameSurface, NULL, DDBLT_WAIT, NULL) != DDERR_SURFACELOST) {
        return;
    }
    const HRESULT restored = PrimarySurface->Restore();
    if (restored == DDERR_WRONGMODE) {
        ModeTaken = true;
    }
    if (restored == DD_OK) {
        BlackenScreen();
        PrimarySurface->Blt(&PictureArea, FrameSurface, NULL, DDBLT_WAIT, NULL);
    }
}

void UnlockFrame()
{
    if (FrameSurface != NULL) {
        ShowFrame();
        return;
    }
    PrimarySurface->Unlock(SurfaceDesc.lpSurface);
}

void RestoreMode() { Check(DirectDrawObject->RestoreDisplayMode(), "Couldn't restore displaymode"); }

void ReleaseDisplay()
{
    if (DirectDrawObject == NULL) {
        return;
    }
    if (FrameSurface != NULL) {
        FrameSurface->Release();
        FrameSurface = NULL;
    }
    if (PrimarySurface != NULL) {
        PrimarySurface->Release();
        PrimarySurface = NULL;
    }
    DirectDrawObject->Release();
    DirectDrawObject = NULL;
}
