// How arguments are written in the trace.
#include "fake_internal.h"

#include <cstdio>
#include <map>

namespace fake::detail {
namespace {

// Turns handles, flags and messages into the text of the trace, looking handles up in a table that
// GiveName fills as objects are handed out and ResetNames empties.
std::map<const void*, std::string> Names;

} // namespace

std::string Hex(std::uint64_t value)
{
    if (value == 0) {
        return "0";
    }
    // Large enough for the longest result: two characters of prefix, sixteen digits and the
    // terminator make 19.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

std::string Quoted(LPCSTR text)
{
    if (text == NULL) {
        return "NULL";
    }
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

std::string Out(const void* pointer) { return pointer == NULL ? "NULL" : "out"; }

std::string Name(const void* handle)
{
    if (handle == NULL) {
        return "NULL";
    }
    const auto found = Names.find(handle);
    // An unnamed handle appears as its address, which can differ between runs.
    return found != Names.end() ? found->second : Hex(reinterpret_cast<std::uintptr_t>(handle));
}

// A later name replaces the earlier one, which matters when a new object gets the address of a
// destroyed one.
void GiveName(const void* handle, std::string name) { Names[handle] = std::move(name); }

std::string MessageName(UINT message)
{
    switch (message) {
    case WM_DESTROY:
        return "WM_DESTROY";
    case WM_ACTIVATE:
        return "WM_ACTIVATE";
    case WM_DISPLAYCHANGE:
        return "WM_DISPLAYCHANGE";
    case WM_CLOSE:
        return "WM_CLOSE";
    case WM_QUIT:
        return "WM_QUIT";
    case WM_KEYDOWN:
        return "WM_KEYDOWN";
    default:
        return Hex(message);
    }
}

std::string Arguments(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A negative lParam is sign-extended to 64 bits: -1 is written as 0xffffffffffffffff.
    return Name(hwnd) + "," + MessageName(message) + "," + Hex(wParam) + "," + Hex(static_cast<std::uint64_t>(lParam));
}

std::string Describe(const MSG& msg)
{
    std::string record = "{";
    record += Arguments(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    record += '}';
    return record;
}

void ResetNames() { Names.clear(); }

} // namespace fake::detail
