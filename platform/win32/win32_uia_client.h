#pragma once

#include "platform/win32/win32_api.h"

#include <optional>
#include <string>

namespace quorvia::win32 {

// Property and control type ids of UI Automation (UIAutomationClient.h).
inline constexpr int uia_control_type_property = 30003;
inline constexpr int uia_name_property = 30005;
inline constexpr int uia_accelerator_key_property = 30006;
inline constexpr long uia_menu_control_type = 50009;
inline constexpr long uia_menu_bar_control_type = 50010;
inline constexpr long uia_menu_item_control_type = 50011;
inline constexpr long uia_title_bar_control_type = 50037;

// COM initialised (multithreaded) on the calling thread for the object's life, UI Automation's client
// loaded with it: uiautomationcore.dll, ole32.dll and oleaut32.dll are loaded at the first such scope, not
// when the program starts.
class UiaThreadScope {
public:
    UiaThreadScope();
    UiaThreadScope(const UiaThreadScope&) = delete;
    UiaThreadScope& operator=(const UiaThreadScope&) = delete;
    ~UiaThreadScope();

    bool ready() const { return _ready; }

private:
    bool _ready = false;
    bool _initialised = false;
};

// One element of a window's UI Automation tree (a flat-client node), let go of when the object goes.
// Used only on a thread whose UiaThreadScope is ready.
class UiaElement {
public:
    static std::optional<UiaElement> of_window(HWND window);

    UiaElement(UiaElement&& other) noexcept;
    UiaElement& operator=(UiaElement&& other) noexcept;
    UiaElement(const UiaElement&) = delete;
    UiaElement& operator=(const UiaElement&) = delete;
    ~UiaElement();

    std::optional<UiaElement> first_child() const;
    std::optional<UiaElement> next_sibling() const;
    // The property as text; empty when the element has none or it is not text.
    std::wstring text(int property) const;
    // The property as a number; 0 when the element has none or it is not a number.
    long number(int property) const;

private:
    explicit UiaElement(void* node) : _node(node) {}
    std::optional<UiaElement> _navigate(int direction) const;

    void* _node = nullptr;
};

} // namespace quorvia::win32
