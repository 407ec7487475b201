// quorvia_wine_hot_key_probe COMBINATION
//
// The program's Windows route of the global shortcut, watched from outside the program: it binds
// COMBINATION ("Ctrl+Alt+Maj+K") with the system's hot keys and says on standard output, one JSON line
// each, how the binding ended ({"binding": "bound", "taken_elsewhere" or "unavailable"}) and, at each press,
// what the search does: the window in front is kept, a frameless tool window of its own (as the overlay)
// takes the keyboard ({"pressed": count, "keyboard": true when it has it}), each character it receives is
// told ({"typed": "a"}), and Escape gives the keyboard back to the window kept ({"given_back": true}). Runs
// until it is ended.

#include "platform/win32/win32_hot_key.h"
#include "platform/win32/win32_keyboard_owner.h"

#include <cstdio>
#include <string>

namespace {

using quorvia::ShortcutBinding;

HWND tool_window = nullptr;
HWND kept_window = nullptr;

void print(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string yes_no(bool value) {
    return value ? "true" : "false";
}

LRESULT CALLBACK tool_procedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    if (message == WM_KEYDOWN && w_param == VK_ESCAPE) {
        print("{\"given_back\": " + yes_no(quorvia::win32::give_keyboard(kept_window)) + "}");
        return 0;
    }
    if (message == WM_CHAR && w_param >= 0x20 && w_param < 0x7f) {
        print(std::string("{\"typed\": \"") + static_cast<char>(w_param) + "\"}");
        return 0;
    }
    if (message == WM_MOUSEACTIVATE) {
        return MA_NOACTIVATE;
    }
    return DefWindowProcW(window, message, w_param, l_param);
}

HWND make_tool_window() {
    WNDCLASSW info{};
    info.lpfnWndProc = &tool_procedure;
    info.hInstance = GetModuleHandleW(nullptr);
    info.lpszClassName = L"QuorviaHotKeyProbeWindow";
    info.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&info);
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, info.lpszClassName,
                                  L"Quorvia hot key probe", WS_POPUP, 900, 80, 240, 160, nullptr, nullptr,
                                  info.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

bool parse(const std::string& text, quorvia::KeyCombination& keys) {
    std::size_t start = 0;
    for (std::size_t plus = text.find('+'); plus != std::string::npos; plus = text.find('+', start)) {
        const std::string part = text.substr(start, plus - start);
        if (part == "Ctrl") {
            keys.modifiers |= quorvia::ModifierKey::ctrl;
        } else if (part == "Maj") {
            keys.modifiers |= quorvia::ModifierKey::maj;
        } else if (part == "Alt") {
            keys.modifiers |= quorvia::ModifierKey::alt;
        } else if (part == "Win") {
            keys.modifiers |= quorvia::ModifierKey::win;
        } else {
            return false;
        }
        start = plus + 1;
    }
    keys.key = text.substr(start);
    return !keys.key.empty();
}

const char* binding_name(ShortcutBinding binding) {
    switch (binding) {
    case ShortcutBinding::bound:
        return "bound";
    case ShortcutBinding::taken_elsewhere:
        return "taken_elsewhere";
    case ShortcutBinding::unavailable:
        break;
    }
    return "unavailable";
}

LONG WINAPI end_on_crash(EXCEPTION_POINTERS*) {
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int main(int argc, char** argv) {
    SetUnhandledExceptionFilter(&end_on_crash);
    quorvia::KeyCombination keys;
    if (argc != 2 || !parse(argv[1], keys)) {
        std::fputs("usage: quorvia_wine_hot_key_probe COMBINATION\n", stderr);
        return 2;
    }
    tool_window = make_tool_window();
    quorvia::Win32HotKey hot_key;
    int presses = 0;
    hot_key.watch_presses([&presses] {
        kept_window = GetForegroundWindow();
        const bool taken = quorvia::win32::take_keyboard(tool_window);
        print("{\"pressed\": " + std::to_string(++presses) +
              ", \"keyboard\": " + yes_no(taken && GetForegroundWindow() == tool_window) + "}");
    });
    hot_key.bind(keys, [](ShortcutBinding binding) {
        print(std::string("{\"binding\": \"") + binding_name(binding) + "\"}");
    });
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
