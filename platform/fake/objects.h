// The DirectDraw objects of the fake: the primary surface with its memory, and the palette.
#pragma once

#include <ddraw.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fake::detail {

class Palette final : public IDirectDrawPalette {
public:
    Palette(std::string name, const PALETTEENTRY* entries);
    ULONG STDMETHODCALLTYPE Release() override;

    std::vector<PALETTEENTRY> Entries() const { return entries; }

private:
    std::string name;
    ULONG references = 1;
    std::vector<PALETTEENTRY> entries;
};

// The screen of the display mode it was made in. Its rows lie farther apart than their pixels
// need, with a spare row above and below, all filled with a sentinel so that a write with the
// wrong pitch or past a row shows.
class Surface final : public IDirectDrawSurface {
public:
    Surface(std::string name, DWORD width, DWORD height, DWORD bitsPerPixel);

    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Lock(LPRECT lpDestRect, LPDDSURFACEDESC lpDDSurfaceDesc, DWORD dwFlags,
                                   HANDLE hEvent) override;
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID lpSurfaceData) override;
    HRESULT STDMETHODCALLTYPE Restore() override;
    HRESULT STDMETHODCALLTYPE SetPalette(LPDIRECTDRAWPALETTE lpDDPalette) override;

    void Lose(int times);
    bool Locked() const { return locked; }
    // No pixel changed since the lock: nothing was drawn yet.
    bool Undrawn() const;
    // The visible pixels, rows packed.
    std::vector<std::uint8_t> Pixels() const;
    bool MarginsIntact() const;
    LPDIRECTDRAWPALETTE AttachedPalette() const { return palette; }

private:
    unsigned char* Top() { return memory.data() + pitch; }
    const unsigned char* Top() const { return memory.data() + pitch; }
    // Fills the pixels with a stale pattern: their contents are undefined after a lock or restore.
    void Scribble();
    void CheckAlive(const char* method);

    std::string name;
    DWORD width;
    DWORD height;
    std::size_t rowBytes;
    LONG pitch;
    std::vector<unsigned char> memory;
    ULONG references = 1;
    bool locked = false;
    bool lost = false;
    int lossesLeft = 0;
    LPDIRECTDRAWPALETTE palette = NULL;
};

void ResetFrames();

} // namespace fake::detail
