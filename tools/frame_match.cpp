// Tells which of the 256 frames a picture of the plasma shows:
//     frame_match8 PICTURE.ppm [NEAREST.ppm] [--except=X,Y,W,H] [--middles]
// (frame_match32 alike; binary PPM, 8-bit samples).
// The picture is either the frame at a whole scale, each pixel an equal block that fills the
// picture (320 x 200 itself, which is the display mode pixel for pixel, or a multiple such as
// 640 x 400), or a screen as the programs show the frame on it: filling the largest centred 4:3
// rectangle, black around it, every screen pixel the frame pixel under its centre (so at uneven
// scales the blocks differ by a pixel, where the programs put them), or at the start of a block
// the pixel before where the programs' routes may show it (picture_place.h). Prints the number of
// the frame (0 = the first frame shown) and exits 0; where frames are the same picture (64 and
// 192 are), prints all their numbers on the one line, smallest first, a space between. Else says
// what differs, writes the nearest frame to NEAREST.ppm if given, and exits 1; exit code 2 for a
// wrong command line. --except names a rectangle of the picture that another window covers: its
// pixels are not looked at. --middles reads a screen only in the middles of the frame pixels'
// blocks (and black around the picture), for a stretch that puts the edges between the blocks its
// own way, as a DirectDraw's blitter may.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frames.h"
#include "picture_place.h"
#include "ppm.h"

namespace {

const char* Program = "frame_match";
// Only the middles of the blocks are read (--middles).
bool MiddlesOnly = false;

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
};

// Where the frame's pixels are along one axis of the picture, `shown` pixels from `first` on.
struct Axis {
    std::vector<int> Shows;          // for each of those pixels, the frame pixel under its centre
    std::vector<bool> MayShowBefore; // whether it may show the frame pixel before that instead
    std::vector<int> Sure;           // for each frame pixel, a pixel that shows it and no other, or -1

    Axis(int first, int shown, int source) : Shows(shown), MayShowBefore(shown), Sure(source, -1)
    {
        for (int d = 0; d < shown; ++d) {
            Shows[d] = SourcePixelShown(d, shown, source);
            MayShowBefore[d] = MayShowPixelBefore(d, shown, source);
        }
        for (int s = 0; s < source; ++s) {
            const int middle = (FirstPixelShowing(s, shown, source) + FirstPixelShowing(s + 1, shown, source)) / 2;
            Sure[s] = middle < shown && Shows[middle] == s && !MayShowBefore[middle] ? first + middle : -1;
        }
    }
};

// How the picture is read: the frame at `Place`, black around it.
struct Reading {
    const PpmImage& Shot;
    PicturePlace Place;
    const Covered& Cover;
    Axis Columns;
    Axis Rows;

    Reading(const PpmImage& shot, PicturePlace place, const Covered& covered)
        : Shot(shot), Place(place), Cover(covered), Columns(place.Left, place.Width, ScreenWidth),
          Rows(place.Top, place.Height, ScreenHeight)
    {
    }
};

// What a picture shows of the frame: a colour for each frame pixel, read where only that pixel can
// be shown, and whether it could be (not where the covered rectangle is, nor where the only pixel
// that shows it may show the one before).
struct Seen {
    std::vector<Rgb> Colours;
    std::vector<bool> Known;
};

// The colours that the picture shows in the middles of the blocks. Outside the frame's place the
// picture must be black, but where it is covered: else false, with the first pixel that is not in
// `why`, and the colours are read all the same, so that the nearest frame can still be named.
bool ReadColours(const Reading& reading, Seen& seen, std::string& why)
{
    const auto [left, top, width, height] = reading.Place;
    const PpmImage& shot = reading.Shot;
    bool black = true;
    for (int y = 0; y < shot.Height && black; ++y) {
        for (int x = 0; x < shot.Width && black; ++x) {
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            if (!inside && !reading.Cover.Contains(x, y) && !(At(shot, x, y) == Rgb{0, 0, 0})) {
                char text[120];
                std::snprintf(text, sizeof text, "not black outside the %dx%d picture at %d,%d: %s", width, height,
                              x, y, Describe(At(shot, x, y)).c_str());
                why = text;
                black = false;
            }
        }
    }
    seen.Colours.assign(std::size_t(ScreenWidth) * ScreenHeight, Rgb{});
    seen.Known.assign(seen.Colours.size(), false);
    for (int sy = 0; sy < ScreenHeight; ++sy) {
        for (int sx = 0; sx < ScreenWidth; ++sx) {
            const int x = reading.Columns.Sure[sx];
            const int y = reading.Rows.Sure[sy];
            if (x >= 0 && y >= 0 && !reading.Cover.Contains(x, y)) {
                seen.Colours[std::size_t(sy) * ScreenWidth + sx] = At(shot, x, y);
                seen.Known[std::size_t(sy) * ScreenWidth + sx] = true;
            }
        }
    }
    return black;
}

// Whether every pixel of the frame's place (but the covered ones) is what the programs show of the
// frame there: the frame pixel under its centre, or at the start of a block the one before where it
// may show that. Else false, with the first pixel that is not in `why`.
bool ShowsFrame(const Reading& reading, const std::vector<Rgb>& frame, int k, std::string& why)
{
    const auto [left, top, width, height] = reading.Place;
    const auto colour = [&frame](int sx, int sy) { return frame[std::size_t(sy) * ScreenWidth + sx]; };
    for (int y = 0; y < height; ++y) {
        const int sy = reading.Rows.Shows[y];
        const bool rowBefore = reading.Rows.MayShowBefore[y];
        for (int x = 0; x < width; ++x) {
            const int sx = reading.Columns.Shows[x];
            const bool columnBefore = reading.Columns.MayShowBefore[x];
            const Rgb got = At(reading.Shot, left + x, top + y);
            if (got == colour(sx, sy) || reading.Cover.Contains(left + x, top + y) ||
                (columnBefore && got == colour(sx - 1, sy)) || (rowBefore && got == colour(sx, sy - 1)) ||
                (columnBefore && rowBefore && got == colour(sx - 1, sy - 1))) {
                continue;
            }
            char text[200];
            std::snprintf(text, sizeof text,
                          "frame %d in the middles of the blocks, but not where the programs put its pixels: %s at "
                          "%d,%d, where its pixel %d,%d is %s",
                          k, Describe(got).c_str(), left + x, top + y, sx, sy, Describe(colour(sx, sy)).c_str());
            why = text;
            return false;
        }
    }
    return true;
}

// What a reading of the picture finds: the frames it shows, as the tool names them ("64 192"), or
// why none, and the nearest frame.
struct Found {
    std::string Frames;
    std::string Why;
    std::vector<Rgb> Nearest;
};

Found Find(const Reading& reading)
{
    Found found;
    Seen seen;
    // A picture whose bars are not black shows no frame, but the nearest is still looked for.
    const bool black = ReadColours(reading, seen, found.Why);
    std::size_t nearestMismatches = seen.Colours.size() + 1;
    int nearestFrame = 0;
    std::string misplaced; // why the first frame read in the middles of the blocks is not shown
    for (int k = 0; k < 256; ++k) {
        std::vector<Rgb> frame = FrameColours(k);
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < frame.size(); ++i) {
            mismatches += !seen.Known[i] || seen.Colours[i] == frame[i] ? 0 : 1;
        }
        std::string why;
        const bool shown = black && mismatches == 0 && (MiddlesOnly || ShowsFrame(reading, frame, k, why));
        if (misplaced.empty()) {
            misplaced = why;
        }
        if (shown) {
            found.Frames += found.Frames.empty() ? "" : " ";
            found.Frames += std::to_string(k);
        } else if (mismatches < nearestMismatches) {
            nearestMismatches = mismatches;
            nearestFrame = k;
            found.Nearest = std::move(frame);
        }
    }
    if (!found.Frames.empty() || !black) {
        return found;
    }
    if (!misplaced.empty()) {
        found.Why = misplaced;
    } else {
        std::size_t first = 0;
        while (!seen.Known[first] || seen.Colours[first] == found.Nearest[first]) {
            ++first;
        }
        char text[200];
        std::snprintf(text, sizeof text,
                      "no frame matches; the nearest, frame %d, differs in %zu of %zu pixels, the first at %zu,%zu: "
                      "%s instead of %s",
                      nearestFrame, nearestMismatches, seen.Colours.size(), first % ScreenWidth,
                      first / ScreenWidth, Describe(seen.Colours[first]).c_str(),
                      Describe(found.Nearest[first]).c_str());
        found.Why = text;
    }
    return found;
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
        } else if (std::strcmp(argv[i], "--middles") == 0) {
            MiddlesOnly = true;
        } else {
            (files == 0 ? picture : nearestPath) = argv[i];
            ++files;
        }
    }
    if (files < 1 || files > 2) {
        std::fprintf(stderr, "%s: expected a picture and at most one file for the nearest frame, got %d argument%s\n",
                     Program, argc - 1, argc == 2 ? "" : "s");
        std::fprintf(stderr,
                     "usage: %s PICTURE.ppm [NEAREST.ppm] [--except=X,Y,W,H] [--middles] (binary PPM, 8-bit "
                     "samples)\n"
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
    // The readings the picture's size allows: the frame at a whole scale, a screen (each frame pixel
    // needs a pixel of the screen's 4:3 part to show it); the first that finds frames names them.
    const bool wholeScale = shot.Width % ScreenWidth == 0 && shot.Height % ScreenHeight == 0;
    const PicturePlace place = PlacePicture(shot.Width, shot.Height);
    const bool screen = place.Width >= ScreenWidth && place.Height >= ScreenHeight &&
                        !(wholeScale && place.Width == shot.Width && place.Height == shot.Height);
    if (!wholeScale && !screen) {
        std::fprintf(stderr,
                     "%s: a %d x %d picture is neither 320 x 200 or a whole multiple of it, nor a screen whose "
                     "4:3 part is at least 320 x 240\n",
                     Program, shot.Width, shot.Height);
        return 1;
    }
    BuildTables();
    Found scaled;
    if (wholeScale) {
        scaled = Find(Reading(shot, {0, 0, shot.Width, shot.Height}, covered));
        if (!scaled.Frames.empty()) {
            std::printf("%s\n", scaled.Frames.c_str());
            return 0;
        }
    }
    Found asScreen;
    if (screen) {
        asScreen = Find(Reading(shot, place, covered));
        if (!asScreen.Frames.empty()) {
            std::printf("%s\n", asScreen.Frames.c_str());
            return 0;
        }
    }
    if (wholeScale && screen) {
        std::printf("as the frame at %d x %d: %s\n", shot.Width / ScreenWidth, shot.Height / ScreenHeight,
                    scaled.Why.c_str());
        std::printf("as a screen: %s\n", asScreen.Why.c_str());
    } else {
        std::printf("%s\n", (wholeScale ? scaled : asScreen).Why.c_str());
    }
    const std::vector<Rgb>& nearest = screen && !asScreen.Nearest.empty() ? asScreen.Nearest : scaled.Nearest;
    if (nearestPath != nullptr && !nearest.empty() && !WritePpm(nearestPath, AsPicture(nearest), error)) {
        std::fprintf(stderr, "%s: the nearest frame %s %s\n", Program, nearestPath, error.c_str());
    }
    return 1;
}
