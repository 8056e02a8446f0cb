// Binary PPM pictures with 8-bit samples (P6, maximum value 255): the form that ImageMagick's
// `import -window root -depth 8 ppm:FILE` and `convert FILE.png FILE.ppm` write.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PpmImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Samples; // red, green, blue; rows packed, top row first
};

// The longest side taken: more than any screen has, and small enough that no size computed from
// it overflows. Pictures are refused beyond it before anything is allocated.
inline constexpr int PpmMaxSide = 16384;

// Reads a picture; on failure returns false and says why in `error` (a phrase to follow the
// file's name, such as "is a PNG picture, not a binary PPM"). Never allocates more than the
// file holds.
bool ReadPpm(const char* path, PpmImage& image, std::string& error);
bool ReadPpm(std::FILE* file, PpmImage& image, std::string& error);

bool WritePpm(const char* path, const PpmImage& image, std::string& error);
