#include <windows.h>

// Placeholder until the SDL2 stand-in lands.
int main() { WinMainCRTStartup(); }
