// quorvia_win32_key_probe MODE SECONDS: the Windows side of bench/keyboard_hook_wine.py. Runs for SECONDS
// (or until its window is closed), then prints one JSON object a line: the moments, on the performance
// counter in nanoseconds, of what it saw.
//   window   a captioned window that comes to the front: each key down and up it receives ("key")
//   watch    the program's own modifier watch (Win32ModifierWatch) with no window shown: each report it
//            makes on this, the user-interface, thread ("modifiers" or "other")
//   idle     the same process without the watch: only a message loop, for the cost of the hook at rest
//   clock    prints the counter at each line read on standard input, to set it beside the driver's clock
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_modifier_watch.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

LONG WINAPI terminate_on_crash(EXCEPTION_POINTERS*) {
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

long long now_ns() {
    static const long long frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value.QuadPart;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart / frequency * 1000000000LL + count.QuadPart % frequency * 1000000000LL / frequency;
}

struct Seen {
    long long ns;
    std::string what;
    unsigned value;
};

std::vector<Seen> seen;

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        seen.push_back(
            {now_ns(), (l_param & (1 << 30)) != 0 ? "repeat" : "down", static_cast<unsigned>(w_param)});
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        seen.push_back({now_ns(), "up", static_cast<unsigned>(w_param)});
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, w_param, l_param);
    }
}

HWND make_window() {
    WNDCLASSW info{};
    info.lpfnWndProc = window_procedure;
    info.hInstance = GetModuleHandleW(nullptr);
    info.lpszClassName = L"QuorviaKeyProbeWindow";
    RegisterClassW(&info);
    HWND window =
        CreateWindowExW(0, info.lpszClassName, L"Quorvia key probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                        100, 320, 200, nullptr, nullptr, info.hInstance, nullptr);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    return window;
}

// Handles messages until the time is up or the window is gone.
void run_for(DWORD seconds) {
    const ULONGLONG end = GetTickCount64() + seconds * 1000ULL;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= end) {
            return;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    SetUnhandledExceptionFilter(terminate_on_crash);
    const std::string mode = argc >= 2 ? argv[1] : "";
    const DWORD seconds = argc >= 3 ? static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)) : 0;
    if (mode == "clock") {
        char line[64];
        while (std::fgets(line, sizeof(line), stdin) != nullptr) {
            std::printf("{\"ns\": %lld}\n", now_ns());
            std::fflush(stdout);
        }
        return 0;
    }
    if ((mode != "window" && mode != "watch" && mode != "idle") || seconds == 0) {
        std::fputs("usage: quorvia_win32_key_probe window|watch|idle SECONDS | clock\n", stderr);
        return 2;
    }
    seen.reserve(100000);
    quorvia::Win32ModifierWatch watch;
    if (mode == "window") {
        make_window();
    } else if (mode == "watch") {
        watch.watch([](const quorvia::ModifierEvent& event) {
            const bool other = event.kind == quorvia::ModifierEvent::Kind::other_key_pressed;
            seen.push_back({now_ns(), other ? "other" : "modifiers", event.held.bits()});
        });
        if (!watch.sees_modifiers()) {
            std::fprintf(stderr, "quorvia_win32_key_probe: %s\n", watch.why_not().c_str());
            return 1;
        }
    }
    std::printf("{\"ready\": %lld}\n", now_ns());
    std::fflush(stdout);
    run_for(seconds);
    watch.watch({});
    for (const Seen& item : seen) {
        std::printf("{\"ns\": %lld, \"what\": \"%s\", \"value\": %u}\n", item.ns, item.what.c_str(),
                    item.value);
    }
    std::printf("{\"end\": %lld}\n", now_ns());
    return 0;
}
