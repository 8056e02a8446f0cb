/*
 * Reads and writes binary PPM pictures held in memory as packed RGB bytes. Reading by path rules
 * out folders, opens the file and hands the stream to the stream reader, which checks the
 * signature, then the three header numbers, then the bytes left, before it sizes the sample
 * buffer. Each refusal returns false with a phrase in `error`, worded to follow the file's name.
 * Writing is the reverse: a fixed header, then the samples as they stand.
 */
#include "ppm.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

// What a file that is not a binary 8-bit PPM is, from its first bytes.
std::string Kind(const unsigned char* head, std::size_t length)
{
    static const struct {
        const char* Magic;
        const char* Kind;
    } known[] = {
        {"P1", "is a PBM bitmap, not a binary PPM (P6)"},
        {"P4", "is a PBM bitmap, not a binary PPM (P6)"},
        {"P2", "is a PGM grey picture, not a binary PPM (P6)"},
        {"P5", "is a PGM grey picture, not a binary PPM (P6)"},
        {"P3", "is a text PPM (P3), not a binary one (P6)"},
        {"P7", "is a PAM picture, not a binary PPM (P6)"},
        {"\x89PNG", "is a PNG picture, not a binary PPM (convert it with: convert FILE.png FILE.ppm)"},
        {"\xff\xd8\xff", "is a JPEG picture, not a binary PPM"},
        {"GIF8", "is a GIF picture, not a binary PPM"},
        {"BM", "is a BMP picture, not a binary PPM"},
    };
    // Caught first, since a file with no bytes would otherwise be reported as lacking P6.
    if (length == 0) {
        return "is empty";
    }
    for (const auto& format : known) {
        const std::size_t n = std::strlen(format.Magic);
        // The length test comes first so that a very short file is not matched on bytes that were
        // never read.
        if (length >= n && std::memcmp(head, format.Magic, n) == 0) {
            return format.Kind;
        }
    }
    return "is not a PPM picture (it does not start with P6)";
}

// Skips white space and comments, then reads a decimal number; numbers far beyond any side
// saturate instead of overflowing. False if there is no number.
bool ReadNumber(std::FILE* file, long& value)
{
    // Kept as an int so that EOF stays distinct from a 0xFF byte.
    int c = std::fgetc(file);
    for (;;) {
        if (c == '#') {
            while (c != '\n' && c != EOF) {
                c = std::fgetc(file);
            }
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            c = std::fgetc(file);
        } else {
            break;
        }
    }
    if (c < '0' || c > '9') {
        return false;
    }
    value = 0;
    while (c >= '0' && c <= '9') {
        // Once above 1,000,000,000 the value stays put: 99999999999 stops at 9,999,999,999. The
        // remaining digits are still consumed, so the check below sees what really follows the
        // number.
        value = value > 1'000'000'000 ? value : value * 10 + (c - '0');
        c = std::fgetc(file);
    }
    // Exactly one white-space character ends the header's last number; the samples follow it.
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') {
        return false;
    }
    return true;
}

} // namespace

// Needs a seekable stream standing at the P of the signature, and leaves it open for the caller.
// `image` is untouched unless every check up to the size comparison passes.
bool ReadPpm(std::FILE* file, PpmImage& image, std::string& error)
{
    unsigned char head[4] = {};
    const std::size_t got = std::fread(head, 1, 2, file);
    if (got < 2 || head[0] != 'P' || head[1] != '6') {
        // Two more bytes, because the longest signatures `Kind` knows, such as GIF8, take four.
        std::size_t more = got == 2 ? std::fread(head + 2, 1, 2, file) : 0;
        error = Kind(head, got + more);
        return false;
    }
    long width = 0;
    long height = 0;
    long maxValue = 0;
    if (!ReadNumber(file, width) || !ReadNumber(file, height) || !ReadNumber(file, maxValue)) {
        error = "has a broken PPM header (it needs P6, the width, the height and 255, separated by white space)";
        return false;
    }
    if (maxValue > 255) {
        error = "has 16-bit samples (maximum value " + std::to_string(maxValue) + "), not 8-bit ones";
        return false;
    }
    if (maxValue != 255) {
        error = "has samples up to " + std::to_string(maxValue) + ", not up to 255";
        return false;
    }
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    // A minus sign already failed in `ReadNumber`, so zero is the only value too small.
    if (width == 0 || height == 0) {
        error = "has no pixels (" + size + ")";
        return false;
    }
    // Must precede the multiplication below: at the limit, 16384 x 16384 x 3 is 805,306,368, which
    // fits even a 32-bit size.
    if (width > PpmMaxSide || height > PpmMaxSide) {
        error = "claims " + size + " pixels, more than any screen has (at most " + std::to_string(PpmMaxSide) +
                " on a side)";
        return false;
    }
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        error = "cannot be read to its end";
        return false;
    }
    const long end = std::ftell(file);
    // Back to the first sample, as measuring moved the position to the end.
    std::fseek(file, start, SEEK_SET);
    const std::size_t wanted = std::size_t(width) * std::size_t(height) * 3;
    const std::size_t held = end > start ? std::size_t(end - start) : 0;
    // A 320 x 200 picture needs 192,000 bytes here; extra bytes after the samples are accepted and
    // ignored.
    if (held < wanted) {
        error = "claims " + size + " pixels (" + std::to_string(wanted) + " bytes) but holds only " +
                std::to_string(held) + " bytes of them";
        return false;
    }
    image.Width = int(width);
    image.Height = int(height);
    image.Samples.resize(wanted);
    if (std::fread(image.Samples.data(), 1, wanted, file) != wanted) {
        error = "cannot be read: " + std::string(std::strerror(errno));
        return false;
    }
    return true;
}

bool ReadPpm(const char* path, PpmImage& image, std::string& error)
{
    struct stat info;
    // Asked before opening because on Linux a folder can be opened for reading and fails only
    // later, with a less helpful message. If `stat` itself fails, `fopen` reports the reason.
    if (stat(path, &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "is a folder, not a picture";
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        error = errno == ENOENT ? std::string("does not exist") : "cannot be opened: " + std::string(std::strerror(errno));
        return false;
    }
    const bool read = ReadPpm(file, image, error);
    std::fclose(file);
    return read;
}

// Does not compare `Samples` with the sides: the caller must supply Width x Height x 3 bytes. An
// existing file is emptied on opening, so a failure can leave a partial one.
bool WritePpm(const char* path, const PpmImage& image, std::string& error)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        error = "cannot be written: " + std::string(std::strerror(errno));
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", image.Width, image.Height);
    const bool written = std::fwrite(image.Samples.data(), 1, image.Samples.size(), file) == image.Samples.size();
    // The close comes first in the condition so that it runs even after a short write; buffered
    // bytes may reach the disk only then, so its result counts too.
    if (std::fclose(file) != 0 || !written) {
        error = "cannot be written: " + std::string(std::strerror(errno));
        return false;
    }
    return true;
}
