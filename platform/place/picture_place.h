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

// Whether the centre of screen pixel d lies exactly on the edge between two source pixels, which
// are then both as near: SourcePixelShown takes the later one, and so does the framebuffer route;
// the X server's RENDER and the GL renderer, as tried here, take the earlier one (on a 1920 x 1080
// screen every ninth column is such a pixel). It is always the first of its block, and never the
// only one where the screen has more pixels than the source.
constexpr bool CentreOnEdge(int d, int shown, int source)
{
    return (2 * static_cast<long long>(d) + 1) * source % (2 * static_cast<long long>(shown)) == 0;
}
