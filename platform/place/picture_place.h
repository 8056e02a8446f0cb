// Where the 320 x 200 picture goes on a screen of another size, and which of its pixels each screen
// pixel shows: the rule by which the stand-in shows the mode on a desktop that keeps its own
// resolution, and by which the picture tools make and read pictures of such a screen. Plain
// arithmetic, so that the tools need no SDL.
#pragma once

// A rectangle of the screen, in screen pixels.
struct PicturePlace {
    int Left, Top, Width, Height;
};

// The largest 4:3 rectangle centred on a screen of that size, the shape 320 x 200 had on a 4:3
// monitor: the screen's whole height where it is wider than 4:3, else its whole width.
constexpr PicturePlace PlacePicture(int screenWidth, int screenHeight)
{
    int width = screenWidth;
    int height = screenHeight;
    if (static_cast<long long>(screenWidth) * 3 > static_cast<long long>(screenHeight) * 4) {
        width = static_cast<int>(static_cast<long long>(screenHeight) * 4 / 3);
    } else {
        height = static_cast<int>(static_cast<long long>(screenWidth) * 3 / 4);
    }
    return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

// Nearest by pixel centres, along one axis, where `shown` screen pixels show `source` pixels: screen
// pixel d, counted from the picture's edge, shows the source pixel under its centre,
// ((2d + 1) * source) / (2 * shown). Where shown is a whole multiple of source, each source pixel is
// a block of that many; otherwise the blocks differ by one, in the places this rule puts them.
constexpr int SourcePixelShown(int d, int shown, int source)
{
    return static_cast<int>((2 * static_cast<long long>(d) + 1) * source / (2 * static_cast<long long>(shown)));
}

// The first screen pixel that shows source pixel s or one after it: source pixel s is shown by the
// screen pixels from FirstPixelShowing(s) up to, not including, FirstPixelShowing(s + 1) (none where
// the screen is smaller than the source and skips it). FirstPixelShowing(source) is `shown`.
constexpr int FirstPixelShowing(int s, int shown, int source)
{
    return static_cast<int>((2 * static_cast<long long>(shown) * s + source - 1) / (2 * static_cast<long long>(source)));
}

// Whether screen pixel d may show the source pixel before the one under its centre, as some of the
// stand-in's routes do where the centre lies on or just past the edge between the two. Where it
// lies exactly on the edge both are as near: SourcePixelShown, and the framebuffer route, take the
// later one; the GL renderer, as tried here, the earlier one across and the later one down. The X
// server's RENDER scales in 16.16 fixed point (the scale factor cut to a whole number of 1/65536,
// the product rounded, the nearest pixel taken a 1/65536 before), so that it samples up to
// (shown + 2) / 65536 of a source pixel before the centre: on a 1366 x 768 screen row 564 shows
// source row 146 for 147. Such pixels start their block.
constexpr bool MayShowPixelBefore(int d, int shown, int source)
{
    const long long centre = (2 * static_cast<long long>(d) + 1) * source; // in 1 / (2 * shown) source pixels
    const long long pastEdge = centre % (2 * static_cast<long long>(shown));
    return centre >= 2 * static_cast<long long>(shown) &&
           pastEdge * 65536 <= 2 * static_cast<long long>(shown) * (shown + 2);
}
