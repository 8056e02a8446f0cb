// Prints every entry of the engine's three tables, and a digest of the row pixels made from
// them, one line each. Built for Windows exactly like the programs (same compiler options, the
// same engine library, the same sin and cos) and natively; the two outputs must be equal.
#include <cstddef>
#include <cstdint>

#include "tables.h"

namespace {

// Room for every line: about 800 lines of at most 24 characters.
char Text[32768];
std::size_t Length;

void Append(const char* text)
{
    while (*text != '\0') {
        Text[Length++] = *text++;
    }
}

void AppendDecimal(std::uint32_t value)
{
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        Text[Length++] = digits[--count];
    }
}

void AppendHex(std::uint32_t value)
{
    for (int shift = 28; shift >= 0; shift -= 4) {
        Text[Length++] = "0123456789abcdef"[(value >> shift) & 15];
    }
}

void AppendEntry(const char* table, int index, std::uint32_t value, bool hex)
{
    Append(table);
    Append(" ");
    AppendDecimal(static_cast<std::uint32_t>(index));
    Append(" ");
    hex ? AppendHex(value) : AppendDecimal(value);
    Append("\n");
}

// A ramp entry as it is stored, read as a little-endian word (palette entry or 0x00RRGGBB).
std::uint32_t StoredWord(const RampColor& color)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&color);
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// FNV-1a over the bytes.
std::uint32_t Digest(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
}

void FormatTables()
{
    BuildTables();
    Append("BitsPerPixel ");
    AppendDecimal(BitsPerPixel);
    Append("\n");
    for (int i = 0; i < TableSize; ++i) {
        AppendEntry("WaveA", i, static_cast<std::uint32_t>(WaveA[i]), false);
    }
    for (int i = 0; i < TableSize; ++i) {
        AppendEntry("WaveB", i, static_cast<std::uint32_t>(WaveB[i]), false);
    }
    for (int i = 0; i < TableSize; ++i) {
        AppendEntry("ColorRamp", i, StoredWord(ColorRamp[i]), true);
    }
    Append("RowPixels ");
    AppendHex(Digest(RowPixels, sizeof(RowPixels)));
    Append("\n");
}

} // namespace

#ifdef _WIN32

#include <windows.h>

// The process entry: no C runtime, as in the programs.
extern "C" void WINAPI mainCRTStartup()
{
    FormatTables();
    DWORD written = 0;
    const BOOL done = WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), Text, static_cast<DWORD>(Length), &written, NULL);
    ExitProcess(done && written == Length ? 0 : 1);
}

#else

#include <cstdio>

int main()
{
    FormatTables();
    return std::fwrite(Text, 1, Length, stdout) == Length && std::fflush(stdout) == 0 ? 0 : 1;
}

#endif
