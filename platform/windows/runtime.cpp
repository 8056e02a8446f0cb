// The few C library routines the Windows programs need, for a link without a C runtime DLL:
// memcpy and memset, which the compiler may call for any copy or fill (the renderer copies every
// row with memcpy), and sin and cos. The toolchain's static sin and cos set errno through the C
// runtime DLL on a domain error, so they come from its sincos instead, which has no such path.
#include <cstddef>

extern "C" {

void sincos(double x, double* sine, double* cosine);

void* memcpy(void* destination, const void* source, std::size_t count)
{
    // Whole words first, then the last few bytes; the direction flag is clear at every call.
    void* to = destination;
    std::size_t words = count / 4;
    std::size_t bytes = count % 4;
    asm volatile("rep movsl" : "+D"(to), "+S"(source), "+c"(words) : : "memory");
    asm volatile("rep movsb" : "+D"(to), "+S"(source), "+c"(bytes) : : "memory");
    return destination;
}

void* memset(void* destination, int value, std::size_t count)
{
    void* to = destination;
    const unsigned int word = 0x01010101u * static_cast<unsigned char>(value);
    std::size_t words = count / 4;
    std::size_t bytes = count % 4;
    asm volatile("rep stosl" : "+D"(to), "+c"(words) : "a"(word) : "memory");
    asm volatile("rep stosb" : "+D"(to), "+c"(bytes) : "a"(word) : "memory");
    return destination;
}

double sin(double x)
{
    double sine, cosine;
    sincos(x, &sine, &cosine);
    return sine;
}

double cos(double x)
{
    double sine, cosine;
    sincos(x, &sine, &cosine);
    return cosine;
}

} // extern "C"
