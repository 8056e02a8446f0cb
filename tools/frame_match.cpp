// Tells which of the 256 frames a picture of the plasma shows:
//     frame_match8 PICTURE.ppm [NEAREST.ppm] [--except=X,Y,W,H]
// (frame_match32 alike; binary PPM, 8-bit samples).
// The picture is either the frame at a whole scale, each pixel an equal block that fills the
// picture (320 x 200 itself, which is the display mode pixel for pixel, or a multiple such as
// 640 x 400), or a screen as the programs show the frame on it: filling the largest centred 4:3
// rectangle, black around it, every screen pixel the frame pixel under its centre (so at uneven
// scales the blocks differ by a pixel, where the programs put them). Prints the number of the
// frame (0 = the first frame shown) and exits 0; where frames are the same picture (64 and 192
// are), prints all their numbers on the one line, smallest first, a space between. Else says what
// differs, writes the nearest frame to NEAREST.ppm if given, and exits 1; exit code 2 for a wrong
// command line. --except names a rectangle of the picture that another window covers: its pixels,
// and the frame pixels whose blocks it touches, are not looked at.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frames.h"
#include "picture_place.h"
#include "ppm.h"

namespace {

const char* Program = "frame_match";

Rgb At(const PpmImage& image, int x, int y)
{
    const std::uint8_t* sample = &image.Samples[(std::size_t(y) * image.Width + x) * 3];
    return {sample[0], sample[1], sample[2]};
}

struct Described {
    char Text[16];
    const char* c_str() const { return Text; }
};

Described Describe(const Rgb& c)
{
    Described text;
    std::snprintf(text.Text, sizeof text.Text, "(%d, %d, %d)", c.Red, c.Green, c.Blue);
    return text;
}

// A rectangle of the picture left out of the comparison; empty unless --except names one.
struct Covered {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Contains(int x, int y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    bool Touches(int x0, int y0, int x1, int y1) const { return x0 < X + Width && X < x1 && y0 < Y + Height && Y < y1; }
};

// What the picture shows of the frame: a colour for every frame pixel, and whether it was seen
// (not under the covered rectangle).
struct Seen {
    std::vector<Rgb> Colours;
    std::vector<bool> Known;
    bool empty() const { return Colours.empty(); }
};

// Where the blocks of the frame's pixels are along one axis of the picture: block s is the picture
// pixels from Start[s] up to Start[s + 1]. Where the first one's centre lies on the edge with block
// s - 1 (Tied[s]), it may show either frame pixel.
template <int Count>
struct Blocks {
    int Start[Count + 1];
    bool Tied[Count];
    Blocks(int first, int shown)
    {
        for (int s = 0; s <= Count; ++s) {
            Start[s] = first + FirstPixelShowing(s, shown, Count);
        }
        for (int s = 0; s < Count; ++s) {
            Tied[s] = s > 0 && CentreOnEdge(Start[s] - first, shown, Count);
        }
    }
    int Middle(int s) const { return (Start[s] + Start[s + 1]) / 2; }
};

// The 320 x 200 colours that the picture shows at `place`, or nothing with the reason in `why`.
// Outside `place` the picture must be black, but where it is covered.
Seen ShownFrame(const PpmImage& shot, PicturePlace place, const Covered& covered, std::string& why)
{
    const auto [left, top, width, height] = place;
    char text[200];
    for (int y = 0; y < shot.Height; ++y) {
        for (int x = 0; x < shot.Width; ++x) {
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            if (!inside && !covered.Contains(x, y) && !(At(shot, x, y) == Rgb{0, 0, 0})) {
                std::snprintf(text, sizeof text, "not black outside the %dx%d picture at %d,%d: %s", width, height,
                              x, y, Describe(At(shot, x, y)).c_str());
                why = text;
                return {};
            }
        }
    }

    // Each frame pixel's colour, read in the middle of its block, where no pixel is on an edge.
    const Blocks<ScreenWidth> columns(left, width);
    const Blocks<ScreenHeight> rows(top, height);
    const auto index = [](int sx, int sy) { return std::size_t(sy) * ScreenWidth + sx; };
    Seen seen{std::vector<Rgb>(std::size_t(ScreenWidth) * ScreenHeight),
              std::vector<bool>(std::size_t(ScreenWidth) * ScreenHeight)};
    std::vector<bool> read(seen.Known.size());
    for (int sy = 0; sy < ScreenHeight; ++sy) {
        for (int sx = 0; sx < ScreenWidth; ++sx) {
            const int x = columns.Middle(sx);
            const int y = rows.Middle(sy);
            seen.Colours[index(sx, sy)] = At(shot, x, y);
            read[index(sx, sy)] = !covered.Contains(x, y);
            seen.Known[index(sx, sy)] =
                !covered.Touches(columns.Start[sx], rows.Start[sy], columns.Start[sx + 1], rows.Start[sy + 1]);
        }
    }
    // Every pixel of a block is of its colour; one whose centre lies on the edge with the block
    // before it (left, above or both) may be of that block's colour instead. A block whose edge may
    // show a frame pixel read under the covered rectangle is not looked at.
    for (int sy = 0; sy < ScreenHeight; ++sy) {
        for (int sx = 0; sx < ScreenWidth; ++sx) {
            if (!seen.Known[index(sx, sy)]) {
                continue;
            }
            const Rgb colour = seen.Colours[index(sx, sy)];
            bool unseenEdge = false;
            for (int y = rows.Start[sy]; y < rows.Start[sy + 1] && !unseenEdge; ++y) {
                const bool tiedRow = rows.Tied[sy] && y == rows.Start[sy];
                for (int x = columns.Start[sx]; x < columns.Start[sx + 1] && !unseenEdge; ++x) {
                    const Rgb got = At(shot, x, y);
                    if (got == colour) {
                        continue;
                    }
                    const bool tiedColumn = columns.Tied[sx] && x == columns.Start[sx];
                    bool either = false;
                    for (int dy = 0; dy <= (tiedRow ? 1 : 0); ++dy) {
                        for (int dx = 0; dx <= (tiedColumn ? 1 : 0); ++dx) {
                            const std::size_t other = index(sx - dx, sy - dy);
                            either = either || (read[other] && seen.Colours[other] == got);
                            unseenEdge = unseenEdge || !read[other];
                        }
                    }
                    if (either) {
                        unseenEdge = false;
                    } else if (!unseenEdge) {
                        std::snprintf(text, sizeof text, "block %d,%d is not one colour: %s at %d,%d, %s in its middle",
                                      sx, sy, Describe(got).c_str(), x, y, Describe(colour).c_str());
                        why = text;
                        return {};
                    }
                }
            }
            seen.Known[index(sx, sy)] = !unseenEdge;
        }
    }
    return seen;
}

// The frame's colours under the readings the picture's size allows, the first that works; else
// nothing, with the reasons printed.
Seen ShownFrame(const PpmImage& shot, const Covered& covered)
{
    const bool wholeScale = shot.Width % ScreenWidth == 0 && shot.Height % ScreenHeight == 0;
    // Each frame pixel needs a pixel of the screen's 4:3 part to show it.
    const PicturePlace place = PlacePicture(shot.Width, shot.Height);
    const bool screen = place.Width >= ScreenWidth && place.Height >= ScreenHeight;
    if (!wholeScale && !screen) {
        std::fprintf(stderr,
                     "%s: a %d x %d picture is neither 320 x 200 or a whole multiple of it, nor a screen whose "
                     "4:3 part is at least 320 x 240\n",
                     Program, shot.Width, shot.Height);
        return {};
    }
    std::string whyScaled;
    if (wholeScale) {
        Seen seen = ShownFrame(shot, {0, 0, shot.Width, shot.Height}, covered, whyScaled);
        if (!seen.empty() || !screen || (place.Width == shot.Width && place.Height == shot.Height)) {
            if (seen.empty()) {
                std::printf("%s\n", whyScaled.c_str());
            }
            return seen;
        }
    }
    std::string whyScreen;
    Seen seen = ShownFrame(shot, place, covered, whyScreen);
    if (seen.empty()) {
        if (wholeScale) {
            std::printf("as the frame at %d x %d: %s\n", shot.Width / ScreenWidth, shot.Height / ScreenHeight,
                        whyScaled.c_str());
            std::printf("as a screen: %s\n", whyScreen.c_str());
        } else {
            std::printf("%s\n", whyScreen.c_str());
        }
    }
    return seen;
}

PpmImage AsPicture(const std::vector<Rgb>& frame)
{
    static_assert(sizeof(Rgb) == 3, "a frame's colours are its samples");
    PpmImage image{ScreenWidth, ScreenHeight, {}};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.data());
    image.Samples.assign(bytes, bytes + frame.size() * sizeof(Rgb));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    Program = argv[0];
    const char* picture = nullptr;
    const char* nearestPath = nullptr;
    Covered covered;
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--except=", 9) == 0) {
            char end = 0;
            if (std::sscanf(argv[i] + 9, "%d,%d,%d,%d%c", &covered.X, &covered.Y, &covered.Width, &covered.Height,
                            &end) != 4) {
                std::fprintf(stderr, "%s: \"%s\" is not --except=X,Y,W,H\n", Program, argv[i]);
                return 2;
            }
        } else {
            (files == 0 ? picture : nearestPath) = argv[i];
            ++files;
        }
    }
    if (files < 1 || files > 2) {
        std::fprintf(stderr, "%s: expected a picture and at most one file for the nearest frame, got %d argument%s\n",
                     Program, argc - 1, argc == 2 ? "" : "s");
        std::fprintf(stderr,
                     "usage: %s PICTURE.ppm [NEAREST.ppm] [--except=X,Y,W,H] (binary PPM, 8-bit samples)\n"
                     "prints the frame's number, or the numbers of all the frames that are the same picture on "
                     "one line (\"64 192\"), and exits 0; exits 1 where it shows none\n",
                     Program);
        return 2;
    }
    PpmImage shot;
    std::string error;
    if (!ReadPpm(picture, shot, error)) {
        std::fprintf(stderr, "%s: %s %s\n", Program, picture, error.c_str());
        return 1;
    }
    const Seen seen = ShownFrame(shot, covered);
    if (seen.empty()) {
        return 1;
    }

    BuildTables();
    std::vector<Rgb> nearest;
    std::size_t nearestMismatches = seen.Colours.size() + 1;
    int nearestFrame = 0;
    std::string shown;
    for (int k = 0; k < 256; ++k) {
        std::vector<Rgb> frame = FrameColours(k);
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < frame.size(); ++i) {
            mismatches += !seen.Known[i] || seen.Colours[i] == frame[i] ? 0 : 1;
        }
        if (mismatches == 0) {
            shown += shown.empty() ? "" : " ";
            shown += std::to_string(k);
        } else if (mismatches < nearestMismatches) {
            nearestMismatches = mismatches;
            nearestFrame = k;
            nearest = std::move(frame);
        }
    }
    if (!shown.empty()) {
        std::printf("%s\n", shown.c_str());
        return 0;
    }
    std::size_t first = 0;
    while (!seen.Known[first] || seen.Colours[first] == nearest[first]) {
        ++first;
    }
    std::printf("no frame matches; the nearest, frame %d, differs in %zu of %zu pixels, the first at %zu,%zu: %s "
                "instead of %s\n",
                nearestFrame, nearestMismatches, nearest.size(), first % ScreenWidth, first / ScreenWidth,
                Describe(seen.Colours[first]).c_str(), Describe(nearest[first]).c_str());
    if (nearestPath != nullptr && !WritePpm(nearestPath, AsPicture(nearest), error)) {
        std::fprintf(stderr, "%s: the nearest frame %s %s\n", Program, nearestPath, error.c_str());
    }
    return 1;
}
