// A frame number from the command line: 0 to 255, the frames of one cycle.
#pragma once

// Null if `text` is such a number (then in `frame`), else what is wrong with it, a phrase to
// follow the number.
inline const char* FrameNumber(const char* text, int& frame)
{
    const char* digits = text[0] == '-' ? text + 1 : text;
    long value = 0;
    for (const char* c = digits; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return "is not a whole number from 0 to 255";
        }
        value = value > 255 ? value : value * 10 + (*c - '0');
    }
    if (*digits == '\0') {
        return "is empty: give one from 0 to 255";
    }
    if (digits != text || value > 255) {
        return "is out of range: the frames are 0 to 255";
    }
    frame = int(value);
    return nullptr;
}
