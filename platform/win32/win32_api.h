#pragma once

// The one way into the Windows headers for the Win32 layer: without min/max macros and the rarely used
// parts, whatever the build defines.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
