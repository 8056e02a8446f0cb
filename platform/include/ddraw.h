// The part of first-generation DirectDraw that the display host uses, for systems without Windows.
//
// Records keep the platform's field order and widths; interfaces are structs of pure virtual
// methods, implemented by the stand-ins under platform/. Each method carries the contract the host
// relies on, which every stand-in keeps.
#pragma once

#include <windows.h>

typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;

typedef struct _DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
} DDCOLORKEY;

typedef struct _DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
} DDPIXELFORMAT;

typedef struct _DDSCAPS {
    DWORD dwCaps;
} DDSCAPS;

typedef struct _DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
} DDSURFACEDESC, *LPDDSURFACEDESC;

#define DD_OK ((HRESULT)0)
#define DDERR_GENERIC ((HRESULT)0x80004005UL)
#define DDERR_INVALIDPARAMS ((HRESULT)0x80070057UL)
#define DDERR_INVALIDMODE ((HRESULT)0x88760078UL)
#define DDERR_NOEXCLUSIVEMODE ((HRESULT)0x887600E1UL)
#define DDERR_SURFACELOST ((HRESULT)0x887601C2UL)
#define DDERR_UNSUPPORTED ((HRESULT)0x80004001UL)
#define DDERR_WRONGMODE ((HRESULT)0x8876024BUL)

#define DDSCL_FULLSCREEN 0x00000001UL
#define DDSCL_EXCLUSIVE 0x00000010UL
#define DDSD_CAPS 0x00000001UL
#define DDSD_HEIGHT 0x00000002UL
#define DDSD_WIDTH 0x00000004UL
#define DDSD_PITCH 0x00000008UL
#define DDSCAPS_OFFSCREENPLAIN 0x00000040UL
#define DDSCAPS_PRIMARYSURFACE 0x00000200UL
#define DDLOCK_WAIT 0x00000001UL
#define DDBLT_COLORFILL 0x00000400UL
#define DDBLT_WAIT 0x01000000UL
#define DDENUMRET_CANCEL 0
#define DDENUMRET_OK 1
#define DDWAITVB_BLOCKBEGIN 0x00000001UL
#define DDPCAPS_8BIT 0x00000004UL
#define DDPCAPS_ALLOW256 0x00000040UL

struct IUnknown {
    // Drops one reference; the object goes when the last one does. Returns the references left.
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};

struct IDirectDrawPalette : IUnknown {};
typedef IDirectDrawPalette* LPDIRECTDRAWPALETTE;

// What a blit does besides copying; the host fills with a colour (dwFillColor) and nothing else.
typedef struct _DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwRotationAngle;
    DWORD dwZBufferOpCode;
    DWORD dwZBufferLow;
    DWORD dwZBufferHigh;
    DWORD dwZBufferBaseDest;
    DWORD dwZDestConstBitDepth;
    DWORD dwZDestConst;
    DWORD dwZSrcConstBitDepth;
    DWORD dwZSrcConst;
    DWORD dwAlphaEdgeBlendBitDepth;
    DWORD dwAlphaEdgeBlend;
    DWORD dwReserved;
    DWORD dwAlphaDestConstBitDepth;
    DWORD dwAlphaDestConst;
    DWORD dwAlphaSrcConstBitDepth;
    DWORD dwAlphaSrcConst;
    DWORD dwFillColor;
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
} DDBLTFX, *LPDDBLTFX;

struct IDirectDrawSurface;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

struct IDirectDrawSurface : IUnknown {
    // Locks the whole surface (lpDestRect NULL) and fills lpDDSurfaceDesc->lpSurface and lPitch
    // with the memory of its top row and the distance between rows. DDERR_SURFACELOST while the
    // surface is lost, until Restore.
    virtual HRESULT STDMETHODCALLTYPE Lock(LPRECT lpDestRect, LPDDSURFACEDESC lpDDSurfaceDesc, DWORD dwFlags,
                                           HANDLE hEvent) = 0;
    // Ends the lock taken at lpSurfaceData; on the primary surface the frame is then on the screen.
    virtual HRESULT STDMETHODCALLTYPE Unlock(LPVOID lpSurfaceData) = 0;
    // Gives a lost surface its memory back; the contents are undefined until drawn again. Fails
    // while the screen cannot be had back yet, the surface staying lost: DDERR_WRONGMODE where the
    // display is in another mode than the one the surface was made in.
    virtual HRESULT STDMETHODCALLTYPE Restore() = 0;
    // Attaches the palette through which an 8-bit primary surface shows its indexes.
    virtual HRESULT STDMETHODCALLTYPE SetPalette(LPDIRECTDRAWPALETTE lpDDPalette) = 0;
    // Copies the whole of lpDDSrcSurface (lpSrcRect NULL) into lpDestRect of this surface, of the same
    // pixel format, stretched to its size, each pixel of the rectangle showing a source pixel near it
    // (where the edges between the blocks of a stretch lie is the implementation's own). Or, with
    // DDBLT_COLORFILL and no source, fills lpDestRect (NULL: the whole surface) with
    // lpDDBltFx->dwFillColor, a pixel as the surface stores it. DDBLT_WAIT: once the blitter is free.
    // DDERR_SURFACELOST while either surface is lost.
    virtual HRESULT STDMETHODCALLTYPE Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpDDSrcSurface, LPRECT lpSrcRect,
                                          DWORD dwFlags, LPDDBLTFX lpDDBltFx) = 0;
};

// Called by EnumDisplayModes for each mode, with its width, height and pixel format; DDENUMRET_OK
// asks for the next one.
typedef HRESULT(WINAPI* LPDDENUMMODESCALLBACK)(LPDDSURFACEDESC lpDDSurfaceDesc, LPVOID lpContext);

struct IDirectDraw : IUnknown {
    // A palette of 256 entries (DDPCAPS_8BIT | DDPCAPS_ALLOW256) copied from lpDDColorArray.
    virtual HRESULT STDMETHODCALLTYPE CreatePalette(DWORD dwFlags, LPPALETTEENTRY lpDDColorArray,
                                                    LPDIRECTDRAWPALETTE* lplpDDPalette, IUnknown* pUnkOuter) = 0;
    // The primary surface (dwFlags DDSD_CAPS, ddsCaps.dwCaps DDSCAPS_PRIMARYSURFACE): the screen. Or an
    // offscreen surface of the display mode's pixel format (dwFlags DDSD_CAPS | DDSD_WIDTH |
    // DDSD_HEIGHT, ddsCaps.dwCaps DDSCAPS_OFFSCREENPLAIN) of dwWidth x dwHeight pixels.
    virtual HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC lpDDSurfaceDesc,
                                                    LPDIRECTDRAWSURFACE* lplpDDSurface, IUnknown* pUnkOuter) = 0;
    // Gives the desktop its own display mode back (told as SetDisplayMode's change is).
    virtual HRESULT STDMETHODCALLTYPE RestoreDisplayMode() = 0;
    // DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN: the window takes the whole screen.
    virtual HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) = 0;
    // Width, height and bits per pixel; needs the exclusive level. DDERR_INVALIDMODE, among others,
    // for a mode the display does not have. The memory of every surface goes with the old mode. A
    // change of mode, this program's or another's, is told every top-level window as
    // WM_DISPLAYCHANGE: wParam the bits per pixel, lParam the width in the low word and the height
    // in the high one. The host relies on it only for other programs' changes (which the fake
    // posts), and the stand-ins tell none of the program's own.
    virtual HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) = 0;
    // Calls lpEnumModesCallback once for each display mode (dwFlags 0 and lpDDSurfaceDesc NULL: all
    // of them) with dwWidth, dwHeight and ddpfPixelFormat.dwRGBBitCount filled, and lpContext.
    virtual HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD dwFlags, LPDDSURFACEDESC lpDDSurfaceDesc, LPVOID lpContext,
                                                       LPDDENUMMODESCALLBACK lpEnumModesCallback) = 0;
    // The display's refresh rate in Hz; a driver that does not know fails or reports 0.
    virtual HRESULT STDMETHODCALLTYPE GetMonitorFrequency(LPDWORD lpdwFrequency) = 0;
    // DDWAITVB_BLOCKBEGIN: returns when the next vertical blank begins. Some implementations return
    // DD_OK at once without waiting.
    virtual HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD dwFlags, HANDLE hEvent) = 0;
};
typedef IDirectDraw* LPDIRECTDRAW;

// The DirectDraw object of the display driver named by lpGUID (NULL: the default one).
HRESULT WINAPI DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD, IUnknown* pUnkOuter);
