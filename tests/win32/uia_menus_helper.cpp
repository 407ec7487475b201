// A small application for the UI Automation menu tests: its window answers UI Automation with a tree of its
// own, chosen by its one argument:
//   menus                 a title bar with the system menu, a menu bar with two menus, a document pane
//   no-menu-bar           the same without the menu bar
//   never-answers         as menus, but asking for the window's first child never returns
//   stalls-in-second-menu as menus, but asking for the first item of the second menu never returns
// It runs until it is killed.
#include "helper_program.h"
#include "platform/win32/win32_api.h"

#include <ole2.h>
#include <shellapi.h>
#include <uiautomationcore.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr wchar_t window_class[] = L"QuorviaUiaMenusHelperWindow";

// Ids of UIAutomationClient.h and UIAutomationCoreApi.h that mingw-w64 does not declare.
constexpr PROPERTYID name_property = 30005;
constexpr PROPERTYID control_type_property = 30003;
constexpr PROPERTYID accelerator_key_property = 30006;
constexpr long window_type = 50032;
constexpr long title_bar_type = 50037;
constexpr long menu_bar_type = 50010;
constexpr long menu_type = 50009;
constexpr long menu_item_type = 50011;
constexpr long separator_type = 50038;
constexpr long pane_type = 50033;
constexpr int append_runtime_id = 3;
constexpr long root_object_id = -25;

using ReturnProvider = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
using HostProvider = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);

HWND helper_window = nullptr;
HostProvider host_provider = nullptr;

// One element of the tree; the tree lives as long as the process, so references are not counted.
class Element final : public IRawElementProviderSimple,
                      public IRawElementProviderFragment,
                      public IRawElementProviderFragmentRoot {
public:
    Element(std::wstring name, long type, std::wstring accelerator = {})
        : _name(std::move(name)), _accelerator(std::move(accelerator)), _type(type) {
        static int next_id = 1;
        _id = next_id++;
    }

    Element* add(Element* child) {
        child->_parent = this;
        _children.push_back(child);
        return this;
    }
    void never_answer_first_child() { _stalls = true; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (id == IID_IUnknown || id == IID_IRawElementProviderSimple) {
            *out = static_cast<IRawElementProviderSimple*>(this);
        } else if (id == IID_IRawElementProviderFragment) {
            *out = static_cast<IRawElementProviderFragment*>(this);
        } else if (id == IID_IRawElementProviderFragmentRoot && _parent == nullptr) {
            *out = static_cast<IRawElementProviderFragmentRoot*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** pattern) override {
        *pattern = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
        VariantInit(value);
        if (property == name_property) {
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocString(_name.c_str());
        } else if (property == control_type_property) {
            value->vt = VT_I4;
            value->lVal = _type;
        } else if (property == accelerator_key_property && !_accelerator.empty()) {
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocString(_accelerator.c_str());
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
        *host = nullptr;
        return _parent == nullptr && host_provider != nullptr ? host_provider(helper_window, host) : S_OK;
    }

    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction,
                                       IRawElementProviderFragment** out) override {
        if (direction == NavigateDirection_FirstChild && _stalls) {
            Sleep(INFINITE);
        }
        *out = nullptr;
        if (const Element* found = _neighbour(direction)) {
            *out = const_cast<Element*>(found);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) override {
        *id = nullptr;
        if (_parent == nullptr) {
            return S_OK; // the window's own id is made from its handle
        }
        *id = SafeArrayCreateVector(VT_I4, 0, 2);
        LONG index = 0;
        int part = append_runtime_id;
        SafeArrayPutElement(*id, &index, &part);
        index = 1;
        SafeArrayPutElement(*id, &index, &_id);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rectangle) override {
        *rectangle = UiaRect{0, 0, 0, 0};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) override {
        *roots = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) override {
        Element* top = this;
        while (top->_parent != nullptr) {
            top = top->_parent;
        }
        *root = top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double, double,
                                                       IRawElementProviderFragment** out) override {
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override {
        *out = nullptr;
        return S_OK;
    }

private:
    const Element* _neighbour(NavigateDirection direction) const {
        switch (direction) {
        case NavigateDirection_Parent:
            return _parent;
        case NavigateDirection_FirstChild:
            return _children.empty() ? nullptr : _children.front();
        case NavigateDirection_LastChild:
            return _children.empty() ? nullptr : _children.back();
        default:
            break;
        }
        if (_parent == nullptr) {
            return nullptr;
        }
        const auto& siblings = _parent->_children;
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] != this) {
                continue;
            }
            if (direction == NavigateDirection_NextSibling) {
                return i + 1 < siblings.size() ? siblings[i + 1] : nullptr;
            }
            return i > 0 ? siblings[i - 1] : nullptr;
        }
        return nullptr;
    }

    std::wstring _name;
    std::wstring _accelerator;
    long _type;
    int _id = 0;
    bool _stalls = false;
    Element* _parent = nullptr;
    std::vector<Element*> _children;
};

Element* item(const wchar_t* name, const wchar_t* accelerator = L"") {
    return new Element(name, menu_item_type, accelerator);
}

Element* build_tree(const std::wstring& mode) {
    auto* window = new Element(L"Menus helper", window_type);
    auto* system_menu = item(L"Syst\u00E8me")->add(item(L"Fermer", L"Alt+F4"));
    window->add((new Element(L"", title_bar_type))
                    ->add((new Element(L"Syst\u00E8me", menu_bar_type))->add(system_menu)));
    if (mode != L"no-menu-bar") {
        auto* file = item(L"Fichier")
                         ->add(item(L"Nouveau", L"Ctrl+N"))
                         ->add(item(L"Enregistrer sous...", L"Ctrl+Maj+S"))
                         ->add(new Element(L"", separator_type))
                         ->add(item(L"1 notes-du-mardi.txt"))
                         ->add(item(L"Exporter")->add(item(L"En PDF", L"Ctrl+Alt+P")));
        auto* edit = item(L"\u00C9dition")
                         ->add((new Element(L"\u00C9dition", menu_type))->add(item(L"Supprimer", L"Suppr")));
        if (mode == L"stalls-in-second-menu") {
            edit->never_answer_first_child();
        }
        window->add((new Element(L"Application", menu_bar_type))->add(file)->add(edit));
    }
    window->add(new Element(L"Document", pane_type));
    if (mode == L"never-answers") {
        window->never_answer_first_child();
    }
    return window;
}

Element* tree = nullptr;
ReturnProvider return_provider = nullptr;

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_GETOBJECT && static_cast<long>(lparam) == root_object_id) {
        return return_provider(window, wparam, lparam, tree);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

int main() {
    SetUnhandledExceptionFilter(quorvia::win32_test::terminate_on_crash);
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    tree = build_tree(argv != nullptr && argc > 1 ? argv[1] : L"menus");
    const HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    if (core == nullptr) {
        return 1;
    }
    return_provider = reinterpret_cast<ReturnProvider>(
        reinterpret_cast<void*>(GetProcAddress(core, "UiaReturnRawElementProvider")));
    host_provider = reinterpret_cast<HostProvider>(
        reinterpret_cast<void*>(GetProcAddress(core, "UiaHostProviderFromHwnd")));
    if (return_provider == nullptr || FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!quorvia::win32_test::register_window_class(window_class, window_procedure)) {
        return 1;
    }
    helper_window = CreateWindowExW(0, window_class, L"Menus helper", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120,
                                    120, 320, 200, nullptr, nullptr, instance, nullptr);
    if (helper_window == nullptr) {
        return 1;
    }
    return quorvia::win32_test::run_message_loop();
}
