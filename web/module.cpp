// What the page calls in the module. The frame lives in the module's memory, so the page needs
// no copy of its own: it shows the bytes at `frame()` once they are converted.
#include <cstdint>

#include "renderer.h"
#include "rgba.h"
#include "tables.h"

static_assert(BitsPerPixel == 32, "the page shows the 32-bit frame, converted to canvas bytes");

namespace {

constexpr int FramePixels = ScreenWidth * ScreenHeight;
// Rows back to back; aligned for the vector stores.
alignas(16) Pixel Frame[FramePixels];

} // namespace

// Fills the tables; once, before the first frame.
extern "C" __attribute__((export_name("buildTables"))) void WebBuildTables() { BuildTables(); }

// Draws the next frame into the frame, as the engine stores it (0x00RRGGBB words), and advances.
extern "C" __attribute__((export_name("renderFrame"))) void WebRenderFrame()
{
    RenderFrame({Frame, std::int32_t(ScreenWidth * sizeof(Pixel))});
}

// Converts the frame to the canvas's bytes (R, G, B, 255) in place.
extern "C" __attribute__((export_name("toRgba"))) void WebToRgba() { ToRgba(Frame, FramePixels); }

// The frame's address in the module's memory.
extern "C" __attribute__((export_name("frame"))) Pixel* WebFrame() { return Frame; }
