// How arguments are written in the trace.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace fake::detail {

// "0" or "0x1b": flags, wParam and lParam.
std::string Hex(std::uint64_t value);
// A string argument in double quotes, or NULL.
std::string Quoted(LPCSTR text);
// "out" for an out-pointer that was given, NULL for one that was not.
std::string Out(const void* pointer);
// A handle or object by the name it was given when it was handed out, NULL, or its address.
std::string Name(const void* handle);
void GiveName(const void* handle, std::string name);
// WM_DESTROY and the other messages by name, the rest in hex.
std::string MessageName(UINT message);
// hwnd1,WM_KEYDOWN,0x1b,0: the arguments of a window procedure.
std::string Arguments(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// {hwnd1,WM_KEYDOWN,0x1b,0}
std::string Describe(const MSG& msg);

void ResetNames();

} // namespace fake::detail
