// quorvia_wine_probe: tells the end-to-end tests what Windows itself says about the desktop, one JSON
// document on standard output per call. The tests run it under Wine beside the program.
//   foreground            the window in front: handle, class, title, owner process and its executable
//   windows EXE           the top-level windows of the processes whose executable is EXE (any case)
//   activate HWND         brings a window to the front (SetForegroundWindow)
//   text HWND             the text of the first edit control inside a window (notepad's page)
//   trayicons             Wine's notification-area icons, docked in the X tray or not
//   trayclick HWND X Y left|right   a click on the icon of HWND, delivered as the shell delivers it
//   workarea              the primary monitor's rectangle and work area
//   msaa HWND             the accessible objects under a window, as a screen reader reads them through
//                         AccessibleObjectFromWindow and IAccessible (oleacc)
//   uia HWND [DEPTH]      the same through UI Automation's flat client functions, down to DEPTH (0)
//   runvalue              type and data of the value QuorviaApp under the user's Run key
//   env NAME              an environment variable as the program would read it
#include "tests/wine/probe/json_writer.h"
#include "tests/wine/probe/probe_accessibility.h"
#include "tests/wine/probe/probe_windows.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

LONG WINAPI terminate_on_crash(EXCEPTION_POINTERS*) {
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

int usage() {
    std::fputs("usage: quorvia_wine_probe foreground | windows EXE | activate HWND | text HWND | controls HWND | trayicons | "
               "trayclick HWND X Y left|right | workarea | msaa HWND | uia HWND [DEPTH] | runvalue"
               " | env NAME\n",
               stderr);
    return 2;
}

std::wstring run_value_json() {
    quorvia::probe::JsonWriter json;
    HKEY key = nullptr;
    const LSTATUS opened = RegOpenKeyExW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_QUERY_VALUE, &key);
    json.begin_object();
    json.key(L"key_exists").boolean(opened == ERROR_SUCCESS);
    if (opened == ERROR_SUCCESS) {
        DWORD type = 0;
        DWORD size = 0;
        const LSTATUS queried = RegQueryValueExW(key, L"QuorviaApp", nullptr, &type, nullptr, &size);
        json.key(L"exists").boolean(queried == ERROR_SUCCESS);
        if (queried == ERROR_SUCCESS) {
            std::wstring data((size + 1) / sizeof(wchar_t) + 1, L'\0');
            DWORD read = static_cast<DWORD>(data.size() * sizeof(wchar_t));
            RegQueryValueExW(key, L"QuorviaApp", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &read);
            json.key(L"type").number(static_cast<long long>(type));
            json.key(L"type_name")
                .string(type == REG_SZ          ? L"REG_SZ"
                        : type == REG_EXPAND_SZ ? L"REG_EXPAND_SZ"
                                                : L"other");
            json.key(L"size").number(static_cast<long long>(read));
            // The stored bytes, terminator included, so a test sees exactly what was written.
            data.resize(read / sizeof(wchar_t));
            json.key(L"raw").string(data);
        }
        RegCloseKey(key);
    }
    json.end_object();
    return json.text();
}

std::wstring env_json(const wchar_t* name) {
    quorvia::probe::JsonWriter json;
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    json.begin_object();
    json.key(L"name").string(name);
    if (size == 0) {
        json.key(L"value").null();
    } else {
        std::wstring value(size, L'\0');
        const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
        value.resize(length);
        json.key(L"value").string(value);
    }
    json.end_object();
    return json.text();
}

HWND parse_window(const wchar_t* text) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::wcstoull(text, nullptr, 0)));
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    SetUnhandledExceptionFilter(terminate_on_crash);
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) {
        return usage();
    }
    const std::wstring command = argv[1];
    std::wstring out;
    if (command == L"foreground" && argc == 2) {
        out = quorvia::probe::foreground_json();
    } else if (command == L"windows" && argc == 3) {
        out = quorvia::probe::windows_json(argv[2]);
    } else if (command == L"activate" && argc == 3) {
        out = quorvia::probe::activate_json(parse_window(argv[2]));
    } else if (command == L"text" && argc == 3) {
        out = quorvia::probe::edit_text_json(parse_window(argv[2]));
    } else if (command == L"controls" && argc == 3) {
        out = quorvia::probe::controls_json(parse_window(argv[2]));
    } else if (command == L"trayicons" && argc == 2) {
        out = quorvia::probe::tray_icons_json();
    } else if (command == L"trayclick" && argc == 6) {
        out = quorvia::probe::tray_click_json(parse_window(argv[2]), std::wcstol(argv[3], nullptr, 10),
                                              std::wcstol(argv[4], nullptr, 10),
                                              std::wstring(argv[5]) == L"right");
    } else if (command == L"workarea" && argc == 2) {
        out = quorvia::probe::work_area_json();
    } else if (command == L"msaa" && argc == 3) {
        out = quorvia::probe::msaa_json(parse_window(argv[2]));
    } else if (command == L"uia" && (argc == 3 || argc == 4)) {
        out = quorvia::probe::uia_json(parse_window(argv[2]),
                                       argc == 4 ? std::wcstol(argv[3], nullptr, 10) : 0);
    } else if (command == L"runvalue" && argc == 2) {
        out = run_value_json();
    } else if (command == L"env" && argc == 3) {
        out = env_json(argv[2]);
    } else {
        return usage();
    }
    const std::string utf8 = quorvia::probe::to_utf8(out) + "\n";
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
    return 0;
}
