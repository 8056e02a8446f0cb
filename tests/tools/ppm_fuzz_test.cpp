// The PPM reader on mangled input: every result is either a picture that the bytes really hold
// or a reason. Run under the sanitizers, any read past the input, overflow or oversized
// allocation ends the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "ppm.h"

namespace {

// Reads `bytes` as a file would be read.
bool Read(std::string bytes, PpmImage& image, std::string& error)
{
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) { // fmemopen refuses an empty buffer
        std::FILE* empty = std::tmpfile();
        const bool read = ReadPpm(empty, image, error);
        std::fclose(empty);
        return read;
    }
    const bool read = ReadPpm(file, image, error);
    std::fclose(file);
    return read;
}

std::string Valid(int width, int height, const std::string& separator)
{
    std::string bytes = "P6" + separator + std::to_string(width) + separator + std::to_string(height) + separator +
                        "255\n";
    for (int i = 0; i < width * height * 3; ++i) {
        bytes += char(i * 7);
    }
    return bytes;
}

TEST(PpmReader, ReadsWhatTheHeaderSaysWithCommentsAndAnyWhiteSpace)
{
    PpmImage image;
    std::string error;
    ASSERT_TRUE(Read("P6\n# made by hand\n2\t1 # comment\n255\r\x01\x02\x03\x04\x05\x06", image, error)) << error;
    EXPECT_EQ(image.Width, 2);
    EXPECT_EQ(image.Height, 1);
    EXPECT_EQ(image.Samples, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(PpmReader, MangledInputGivesAPictureItHoldsOrAReason)
{
    std::mt19937 random(20261222);
    const std::string seeds[] = {Valid(3, 2, " "), Valid(1, 1, "\n"), Valid(4, 4, "\n# c\n"),
                                 "P6 65536 65536 255\nabc", "P6 2147483647 2147483647 255\n", "P3\n1 1\n255\n1 2 3\n"};
    const std::string pieces[] = {"9", "99999", "2147483648", "-", "#", "\n", " ", "P6", "65535", "0", ""};
    int pictures = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string bytes = seeds[random() % std::size(seeds)];
        for (int change = int(random() % 4); change >= 0 && !bytes.empty(); --change) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0: bytes[at] = char(random()); break;
            case 1: bytes.insert(at, pieces[random() % std::size(pieces)]); break;
            case 2: bytes.erase(at, random() % 8); break;
            default: bytes.resize(at); break;
            }
        }
        PpmImage image;
        std::string error;
        if (Read(bytes, image, error)) {
            ++pictures;
            ASSERT_GT(image.Width, 0);
            ASSERT_GT(image.Height, 0);
            ASSERT_EQ(image.Samples.size(), std::size_t(image.Width) * image.Height * 3);
            ASSERT_LE(image.Samples.size(), bytes.size());
        } else {
            ASSERT_FALSE(error.empty()) << bytes;
        }
    }
    // The mangling leaves some pictures whole; a reader that refused everything would pass above.
    EXPECT_GT(pictures, 1000);
}

} // namespace
