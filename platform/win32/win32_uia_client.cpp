#include "platform/win32/win32_uia_client.h"

#include <oleauto.h>

#include <utility>

namespace quorvia::win32 {
namespace {

// The flat client's structures and constants (UIAutomationCoreApi.h), which mingw-w64 does not declare.
struct UiaCondition {
    int type;
};

struct UiaCacheRequest {
    UiaCondition* view_condition;
    int scope;
    int* properties;
    int property_count;
    int* patterns;
    int pattern_count;
    int element_mode;
};

constexpr int condition_true = 0;
constexpr int tree_scope_element = 1;
constexpr int element_mode_full = 1;
constexpr int navigate_next_sibling = 1;
constexpr int navigate_first_child = 3;

struct Api {
    HRESULT(WINAPI* node_from_handle)(HWND window, void** node) = nullptr;
    HRESULT(WINAPI* navigate)
    (void* node, int direction, UiaCondition* condition, UiaCacheRequest* request, SAFEARRAY** requested,
     BSTR* tree) = nullptr;
    HRESULT(WINAPI* get_property_value)(void* node, int property, VARIANT* value) = nullptr;
    HRESULT(WINAPI* node_from_variant)(VARIANT* value, void** node) = nullptr;
    BOOL(WINAPI* node_release)(void* node) = nullptr;
    HRESULT(WINAPI* co_initialize_ex)(void* reserved, DWORD model) = nullptr;
    void(WINAPI* co_uninitialize)() = nullptr;
    HRESULT(WINAPI* variant_clear)(VARIANT* value) = nullptr;
    HRESULT(WINAPI* safe_array_get_element)(SAFEARRAY* array, LONG* indices, void* value) = nullptr;
    HRESULT(WINAPI* safe_array_get_lbound)(SAFEARRAY* array, UINT dimension, LONG* bound) = nullptr;
    HRESULT(WINAPI* safe_array_destroy)(SAFEARRAY* array) = nullptr;
    void(WINAPI* sys_free_string)(BSTR text) = nullptr;
    UINT(WINAPI* sys_string_len)(BSTR text) = nullptr;
    bool complete = false;
};

template <typename Function> bool take(HMODULE module, const char* name, Function& function) {
    function = module == nullptr
                   ? nullptr
                   : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

// From the system's folder only: a file of that name beside the program or in the current folder is not
// loaded in its place.
HMODULE system_library(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

Api load() {
    Api api;
    const HMODULE core = system_library(L"uiautomationcore.dll");
    const HMODULE ole = system_library(L"ole32.dll");
    const HMODULE automation = system_library(L"oleaut32.dll");
    api.complete =
        take(core, "UiaNodeFromHandle", api.node_from_handle) && take(core, "UiaNavigate", api.navigate) &&
        take(core, "UiaGetPropertyValue", api.get_property_value) &&
        take(core, "UiaHUiaNodeFromVariant", api.node_from_variant) &&
        take(core, "UiaNodeRelease", api.node_release) && take(ole, "CoInitializeEx", api.co_initialize_ex) &&
        take(ole, "CoUninitialize", api.co_uninitialize) &&
        take(automation, "VariantClear", api.variant_clear) &&
        take(automation, "SafeArrayGetElement", api.safe_array_get_element) &&
        take(automation, "SafeArrayGetLBound", api.safe_array_get_lbound) &&
        take(automation, "SafeArrayDestroy", api.safe_array_destroy) &&
        take(automation, "SysFreeString", api.sys_free_string) &&
        take(automation, "SysStringLen", api.sys_string_len);
    return api;
}

const Api& api() {
    static const Api loaded = load();
    return loaded;
}

// A property's value, cleared when the object goes.
struct Value {
    VARIANT variant{};
    ~Value() { api().variant_clear(&variant); }
};

} // namespace

UiaThreadScope::UiaThreadScope() {
    if (!api().complete) {
        return;
    }
    const HRESULT result = api().co_initialize_ex(nullptr, COINIT_MULTITHREADED);
    _initialised = SUCCEEDED(result);
    // A thread already in a single-threaded apartment can still use the client.
    _ready = _initialised || result == RPC_E_CHANGED_MODE;
}

UiaThreadScope::~UiaThreadScope() {
    if (_initialised) {
        api().co_uninitialize();
    }
}

std::optional<UiaElement> UiaElement::of_window(HWND window) {
    void* node = nullptr;
    if (FAILED(api().node_from_handle(window, &node)) || node == nullptr) {
        return std::nullopt;
    }
    return UiaElement(node);
}

UiaElement::UiaElement(UiaElement&& other) noexcept : _node(std::exchange(other._node, nullptr)) {}

UiaElement& UiaElement::operator=(UiaElement&& other) noexcept {
    std::swap(_node, other._node);
    return *this;
}

UiaElement::~UiaElement() {
    if (_node != nullptr) {
        api().node_release(_node);
    }
}

std::optional<UiaElement> UiaElement::first_child() const {
    return _navigate(navigate_first_child);
}

std::optional<UiaElement> UiaElement::next_sibling() const {
    return _navigate(navigate_next_sibling);
}

std::optional<UiaElement> UiaElement::_navigate(int direction) const {
    UiaCondition condition{condition_true};
    UiaCacheRequest request{&condition, tree_scope_element, nullptr, 0, nullptr, 0, element_mode_full};
    SAFEARRAY* requested = nullptr;
    BSTR tree = nullptr;
    const HRESULT result = api().navigate(_node, direction, &condition, &request, &requested, &tree);
    if (tree != nullptr) {
        api().sys_free_string(tree);
    }
    if (FAILED(result) || requested == nullptr) {
        return std::nullopt;
    }
    // The first cell holds the element found. Held as a number, the array's reference to it becomes ours;
    // held as an interface, node_from_variant takes one of its own and the array lets go of its one.
    LONG first_row = 0;
    LONG first_column = 0;
    api().safe_array_get_lbound(requested, 1, &first_row);
    api().safe_array_get_lbound(requested, 2, &first_column);
    LONG indices[2] = {first_row, first_column};
    VARIANT cell{};
    void* node = nullptr;
    if (SUCCEEDED(api().safe_array_get_element(requested, indices, &cell))) {
        if (FAILED(api().node_from_variant(&cell, &node))) {
            node = nullptr;
        }
        api().variant_clear(&cell);
    }
    api().safe_array_destroy(requested);
    if (node == nullptr) {
        return std::nullopt;
    }
    return UiaElement(node);
}

std::wstring UiaElement::text(int property) const {
    Value value;
    if (FAILED(api().get_property_value(_node, property, &value.variant)) || value.variant.vt != VT_BSTR ||
        value.variant.bstrVal == nullptr) {
        return {};
    }
    return std::wstring(value.variant.bstrVal, api().sys_string_len(value.variant.bstrVal));
}

long UiaElement::number(int property) const {
    Value value;
    if (FAILED(api().get_property_value(_node, property, &value.variant)) || value.variant.vt != VT_I4) {
        return 0;
    }
    return value.variant.lVal;
}

} // namespace quorvia::win32
