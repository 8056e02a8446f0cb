// Checks the Windows programs' own memcpy, memset, sin and cos (platform/windows/runtime.cpp) under
// Wine: every short length at every alignment, bytes around the target left alone, the returned
// pointer, and sine and cosine at points of known value. Prints each failing case; exit code 0
// when there is none.
#include <windows.h>

#include <cstddef>
#include <cstdint>

extern "C" {
void* memcpy(void* destination, const void* source, std::size_t count);
void* memset(void* destination, int value, std::size_t count);
double sin(double x);
double cos(double x);
}

namespace {

// Called through pointers the compiler cannot see through, so it cannot expand them itself.
void* (*volatile Copy)(void*, const void*, std::size_t) = memcpy;
void* (*volatile Fill)(void*, int, std::size_t) = memset;
double (*volatile Sine)(double) = sin;
double (*volatile Cosine)(double) = cos;

int Failures;

// Finds the length by walking to the terminating zero, as WriteFile needs a count. Each call adds
// one to Failures, which decides the exit code, so a failure counts even if its text can't be
// written.
void Report(const char* text)
{
    DWORD written;
    const char* end = text;
    while (*end != '\0') {
        ++end;
    }
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(end - text), &written, NULL);
    ++Failures;
}

// Bytes kept free on both sides of the longest run. With the largest offset, 3, a run of 67 covers
// Target[11] to Target[77] of 83, which leaves 11 bytes before it and 5 after it to show a stray
// write.
constexpr std::size_t Guard = 8;
constexpr std::size_t MaxLength = 67;
unsigned char Source[MaxLength + 2 * Guard];
unsigned char Target[MaxLength + 2 * Guard];

// Both formulas give a different byte for each index below 256, so within these 83-byte arrays
// data that lands one place off doesn't match.
unsigned char Background(std::size_t i) { return static_cast<unsigned char>(0xa5 ^ i); }
unsigned char Pattern(std::size_t i) { return static_cast<unsigned char>(3 * i + 1); }

void CheckCopies()
{
    for (std::size_t length = 0; length <= MaxLength; ++length) {
        for (std::size_t from = 0; from < 4; ++from) {
            for (std::size_t to = 0; to < 4; ++to) {
                // Filled afresh for each case, so that bytes left by an earlier copy can't pass
                // for a right result.
                for (std::size_t i = 0; i < sizeof(Target); ++i) {
                    Source[i] = Pattern(i);
                    Target[i] = Background(i);
                }
                unsigned char* const destination = Target + Guard + to;
                const unsigned char* const source = Source + Guard + from;
                bool right = Copy(destination, source, length) == destination;
                for (std::size_t i = 0; i < sizeof(Target); ++i) {
                    // Half-open range: at length 0 nothing is inside, and the whole of Target must
                    // still hold its background.
                    const bool inside = Target + i >= destination && Target + i < destination + length;
                    // The source is indexed only for bytes inside the run: with to = 1, Target[9]
                    // is compared with source[0].
                    right = right && Target[i] == (inside ? source[Target + i - destination] : Background(i));
                }
                if (!right) {
                    Report("memcpy: a copy is wrong, or touches bytes around it\n");
                }
            }
        }
    }
}

void CheckFills()
{
    // Only the low byte counts: -1 must fill with 0xff and 0x1ab with 0xab.
    const int values[] = {0, 0x5a, 0x80, 0xff, -1, 0x1ab};
    for (int value : values) {
        const auto byte = static_cast<unsigned char>(value);
        for (std::size_t length = 0; length <= MaxLength; ++length) {
            for (std::size_t to = 0; to < 4; ++to) {
                for (std::size_t i = 0; i < sizeof(Target); ++i) {
                    Target[i] = Background(i);
                }
                unsigned char* const destination = Target + Guard + to;
                bool right = Fill(destination, value, length) == destination;
                for (std::size_t i = 0; i < sizeof(Target); ++i) {
                    const bool inside = Target + i >= destination && Target + i < destination + length;
                    right = right && Target[i] == (inside ? byte : Background(i));
                }
                if (!right) {
                    Report("memset: a fill is wrong, or touches bytes around it\n");
                }
            }
        }
    }
}

// An absolute bound, not a relative one, so that cos(Pi / 2), which is about 6e-17 in doubles,
// passes as 0. A NaN fails both comparisons and so is never near.
bool Near(double value, double expected) { return value - expected < 1e-15 && expected - value < 1e-15; }

void CheckSineAndCosine()
{
    constexpr double Pi = 3.14159265358979323846;
    struct Case {
        double x, sine, cosine;
    };
    const Case cases[] = {
        {0.0, 0.0, 1.0},
        {Pi / 6, 0.5, 0.86602540378443865},
        {Pi / 2, 1.0, 0.0},
        {2.0, 0.90929742682568170, -0.41614683654714239},
        {-1.0, -0.84147098480789651, 0.54030230586813977},
        {6.0, -0.27941549819892587, 0.96017028665036602},
        {100.0, -0.50636564110975879, 0.86231887228768393},
    };
    for (const Case& c : cases) {
        if (!Near(Sine(c.x), c.sine) || !Near(Cosine(c.x), c.cosine)) {
            Report("sin or cos: wrong value\n");
        }
    }
    // Volatile keeps the product from being folded at compile time; 1e309 is beyond the range of a
    // double and becomes infinity.
    volatile double huge = 1e308;
    const double infinity = huge * 10;
    const double nonNumbers[] = {infinity, -infinity, infinity - infinity};
    for (double x : nonNumbers) {
        const double s = Sine(x), c = Cosine(x);
        // Only a NaN differs from itself, so either result being equal to itself is a failure.
        if (s == s || c == c) {
            Report("sin or cos: a number for an infinity or a NaN\n");
        }
    }
}

} // namespace

// The process entry itself, with no caller to take a result, so the exit code goes through
// ExitProcess. All three checks run even when an earlier one fails.
extern "C" void WINAPI mainCRTStartup()
{
    CheckCopies();
    CheckFills();
    CheckSineAndCosine();
    ExitProcess(Failures == 0 ? 0 : 1);
}
