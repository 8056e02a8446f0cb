// The process and its module, and the stock graphics objects.
#include <windows.h>

#include <cstdint>

#include "fake_internal.h"

namespace fake {
namespace {

// Any distinct values do: handles are only ever compared and passed back.
const HINSTANCE Module = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x400000});
constexpr std::uintptr_t StockBase = 0x8000;

} // namespace

HINSTANCE ModuleHandle() { return Module; }
HGDIOBJ StockObject(int i) { return reinterpret_cast<HGDIOBJ>(StockBase + static_cast<std::uintptr_t>(i)); }

namespace detail {

void ResetKernel()
{
    GiveName(Module, "hinst");
    GiveName(StockObject(BLACK_BRUSH), "black_brush");
}

} // namespace detail
} // namespace fake

using namespace fake::detail;

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    if (Call("GetModuleHandleA")) {
        Record("GetModuleHandleA(" + Quoted(lpModuleName) + ")");
    }
    // Only the program's own module is known here.
    return lpModuleName == NULL ? fake::ModuleHandle() : NULL;
}

void WINAPI ExitProcess(UINT uExitCode)
{
    Call("ExitProcess");
    Record("ExitProcess(" + std::to_string(uExitCode) + ")");
    throw fake::ProcessExit{uExitCode};
}

HGDIOBJ WINAPI GetStockObject(int i)
{
    if (Call("GetStockObject")) {
        Record("GetStockObject(" + std::to_string(i) + ")");
    }
    return fake::StockObject(i);
}
