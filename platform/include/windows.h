// The part of the Windows API that the display host uses, for systems without Windows.
//
// Names, widths and values are the platform's; the implementations are the stand-ins under
// platform/ (SDL2 for the native programs, a recording fake for tests). Each declaration carries
// the contract the host relies on, which every stand-in keeps.
#pragma once

#include <cstddef>
#include <cstdint>

// Calling conventions only matter to 32-bit Windows.
#define WINAPI
#define CALLBACK
#define STDMETHODCALLTYPE

typedef int BOOL;
typedef unsigned char BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::int64_t LONGLONG;
typedef std::uint32_t ULONG;
typedef unsigned int UINT;
typedef std::int32_t HRESULT;
typedef WORD ATOM;
typedef void* LPVOID;
typedef DWORD* LPDWORD;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;

#define TRUE 1
#define FALSE 0

// Handles are distinct pointer types, so that one kind cannot be passed for another.
#define DECLARE_HANDLE(name) \
    struct name##__;         \
    typedef name##__* name
typedef void* HANDLE;
typedef void* HGDIOBJ;
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HMENU);
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;

// A 64-bit count in two halves, as the kernel's clock calls fill it.
typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
} LARGE_INTEGER;

typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// What a waitable timer may call when it is due; the host passes none.
typedef void(CALLBACK* PTIMERAPCROUTINE)(LPVOID lpArgToCompletionRoutine, DWORD dwTimerLowValue,
                                         DWORD dwTimerHighValue);

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define WS_POPUP 0x80000000UL
#define BLACK_BRUSH 4
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define PM_REMOVE 0x0001
#define MB_OK 0x00000000U
// Every kind of input and message, as Windows 98 and 2000 know them (later systems add kinds that
// those refuse).
#define QS_ALLINPUT 0x00FF
#define WAIT_OBJECT_0 0x00000000UL
#define WAIT_TIMEOUT 0x00000102UL
#define INFINITE 0xFFFFFFFFUL

#define WM_DESTROY 0x0002
#define WM_ACTIVATE 0x0006
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_DISPLAYCHANGE 0x007E
#define WM_KEYDOWN 0x0100
#define VK_ESCAPE 0x1B
// WM_ACTIVATE's wParam: the low word is WA_INACTIVE when the window loses the activation.
#define WA_INACTIVE 0
#define LOWORD(l) ((WORD)(((std::uintptr_t)(l)) & 0xFFFF))
#define HIWORD(l) ((WORD)((((std::uintptr_t)(l)) >> 16) & 0xFFFF))

// Kernel.
// The handle of the program's own module for NULL.
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
// Ends the process with uExitCode; never returns to its caller.
[[noreturn]] void WINAPI ExitProcess(UINT uExitCode);
// A clock that only goes forward, in ticks of QueryPerformanceFrequency a second; FALSE where the
// machine has none.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
// A timer that a wait can end on (lpTimerAttributes and lpTimerName NULL, bManualReset FALSE: it
// ends one wait each time it is due); NULL where there is none.
HANDLE WINAPI CreateWaitableTimerA(LPSECURITY_ATTRIBUTES lpTimerAttributes, BOOL bManualReset, LPCSTR lpTimerName);
// Makes the timer due once (lPeriod 0, no routine, fResume FALSE), at lpDueTime: in 100-nanosecond
// units, counted from now where negative. Replaces any due time set before; FALSE on failure.
BOOL WINAPI SetWaitableTimer(HANDLE hTimer, const LARGE_INTEGER* lpDueTime, LONG lPeriod,
                             PTIMERAPCROUTINE pfnCompletionRoutine, LPVOID lpArgToCompletionRoutine, BOOL fResume);

// Graphics.
// A stock object such as BLACK_BRUSH; never to be deleted.
HGDIOBJ WINAPI GetStockObject(int i);

// Windows.
// Registers a class by lpszClassName; its lpfnWndProc receives every message of its windows.
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx);
// Creates a window of a registered class, hidden until ShowWindow; NULL on failure.
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                            int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam);
// Sends WM_DESTROY to the window's procedure, then destroys it; FALSE if it is no window.
BOOL WINAPI DestroyWindow(HWND hWnd);
// TRUE while hWnd names an existing window.
BOOL WINAPI IsWindow(HWND hWnd);
// Shows or hides the window (SW_RESTORE: a minimized window back at its size); TRUE if it was
// visible before.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
// Gives the keyboard focus to the window; returns the window that had it. With NULL, no window
// has the focus and keystrokes are ignored until one is given it again.
HWND WINAPI SetFocus(HWND hWnd);
// The window that has the keyboard focus, NULL while the program has none.
HWND WINAPI GetFocus();
// Moves the cursor's show count by one; the cursor is hidden while the count is negative.
int WINAPI ShowCursor(BOOL bShow);
// TRUE while the window is minimized.
BOOL WINAPI IsIconic(HWND hWnd);
// The default handling: WM_CLOSE destroys the window; other messages return 0.
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Messages.
// Asks for WM_QUIT with nExitCode, returned after every message already queued.
void WINAPI PostQuitMessage(int nExitCode);
// Takes the next message for any window (hWnd NULL, no filter) without waiting; FALSE if none.
BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Returns once a message arrives that was not there at the last look at the queue; the window
// procedure has meanwhile received whatever was sent to it.
BOOL WINAPI WaitMessage();
// Returns WAIT_OBJECT_0 + i once pHandles[i] is signalled (a timer that is due), WAIT_OBJECT_0 +
// nCount once input of the dwWakeMask kinds arrives (QS_ALLINPUT: any message, and whatever goes
// with the focus moving to another window), else WAIT_TIMEOUT after dwMilliseconds (INFINITE:
// never).
DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                       DWORD dwWakeMask);
// Character translation of key messages; the host relies on nothing from it.
BOOL WINAPI TranslateMessage(const MSG* lpMsg);
// Calls the window procedure of lpMsg->hwnd with the message; returns its result.
LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);
// Shows a modal box with the text, the caption and an OK button; returns when it is dismissed, or
// at once where no box can be shown. Its modal loop ends at once when a quit message is pending,
// which it posts again: a box requested while the program shuts down after WM_QUIT closes at once.
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// The program's own entry points, defined by the host.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);
extern "C" void WINAPI WinMainCRTStartup();
