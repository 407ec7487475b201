#include "platform/x11/x11_global_shortcut.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace quorvia {
namespace {

// The grab's modifiers are those of the combination with each state of Caps Lock (Lock) and Num Lock (Mod2
// on every layout in use).
constexpr std::uint16_t lock_masks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
constexpr std::uint8_t bad_access = 10;

std::uint16_t x11_modifiers(ModifierSet modifiers) {
    std::uint16_t mask = 0;
    if (modifiers.has(ModifierKey::ctrl)) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers.has(ModifierKey::maj)) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (modifiers.has(ModifierKey::alt)) {
        mask |= XCB_MOD_MASK_1;
    }
    if (modifiers.has(ModifierKey::win)) {
        mask |= XCB_MOD_MASK_4;
    }
    return mask;
}

struct NamedKeysym {
    std::string_view name;
    std::uint32_t keysym;
};

constexpr std::array<NamedKeysym, 16> named_keysyms{{
    {"Entrée", 0xff0d},
    {"Échap", 0xff1b},
    {"Suppr", 0xffff},
    {"Tab", 0xff09},
    {"Espace", 0x0020},
    {"Retour arrière", 0xff08},
    {"Origine", 0xff50},
    {"Fin", 0xff57},
    {"Pg préc", 0xff55},
    {"Pg suiv", 0xff56},
    {"Inser", 0xff63},
    {"Impr. écran", 0xff61},
    {"←", 0xff51},
    {"↑", 0xff52},
    {"→", 0xff53},
    {"↓", 0xff54},
}};

} // namespace

X11GlobalShortcut::X11GlobalShortcut(const std::string& display_name) {
    _connection = xcb_connect(display_name.empty() ? nullptr : display_name.c_str(), nullptr);
    if (xcb_connection_has_error(_connection)) {
        xcb_disconnect(_connection);
        _connection = nullptr;
        return;
    }
    _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
    _notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(_connection), QSocketNotifier::Read);
    QObject::connect(_notifier.get(), &QSocketNotifier::activated, [this] { _on_readable(); });
    _answers.setInterval(5);
    QObject::connect(&_answers, &QTimer::timeout, [this] { _drain(); });
}

X11GlobalShortcut::~X11GlobalShortcut() {
    _notifier.reset();
    if (_connection) {
        unbind();
        xcb_flush(_connection);
        xcb_disconnect(_connection);
    }
}

std::string X11GlobalShortcut::why_not() const {
    return _connection ? std::string() : std::string("le serveur X ne répond pas");
}

std::optional<std::uint32_t> X11GlobalShortcut::keysym_of(const std::string& key) {
    for (const NamedKeysym& named : named_keysyms) {
        if (key == named.name) {
            return named.keysym;
        }
    }
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        const int n = std::atoi(key.c_str() + 1);
        if (n >= 1 && n <= 24) {
            return 0xffbe + std::uint32_t(n - 1);
        }
    }
    if (key.size() == 1 && key[0] > 0x20 && key[0] < 0x7f) {
        const char c = key[0];
        // Letters are bound by their lower-case symbol, the one a key's first level gives.
        return std::uint32_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return std::nullopt;
}

void X11GlobalShortcut::bind(const KeyCombination& keys, std::function<void(ShortcutBinding)> done) {
    unbind();
    // A binding still on its way is answered now: only the latest one counts.
    if (_step != Step::none) {
        _finish(ShortcutBinding::unavailable);
    }
    _asked = keys;
    _done = std::move(done);
    const std::uint64_t binding = ++_bindings;
    if (!_connection || !keysym_of(keys.key)) {
        QTimer::singleShot(0, &_answers, [this, binding] {
            if (binding == _bindings) {
                _finish(ShortcutBinding::unavailable);
            }
        });
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(_connection);
    _mapping_request = xcb_get_keyboard_mapping(_connection, setup->min_keycode,
                                                std::uint8_t(setup->max_keycode - setup->min_keycode + 1))
                           .sequence;
    xcb_flush(_connection);
    _step = Step::mapping;
    _answers.start();
}

void X11GlobalShortcut::unbind() {
    if (_connection && _keycode != 0) {
        for (const std::uint16_t modifiers : _variants(_modifiers)) {
            xcb_ungrab_key(_connection, _keycode, _root, modifiers);
        }
        xcb_flush(_connection);
    }
    _keycode = 0;
    _modifiers = 0;
}

void X11GlobalShortcut::watch_presses(std::function<void()> pressed) {
    _pressed = std::move(pressed);
}

std::vector<std::uint16_t> X11GlobalShortcut::_variants(std::uint16_t modifiers) const {
    return {modifiers, std::uint16_t(modifiers | XCB_MOD_MASK_LOCK),
            std::uint16_t(modifiers | XCB_MOD_MASK_2), std::uint16_t(modifiers | lock_masks)};
}

void X11GlobalShortcut::_on_readable() {
    _drain();
}

void X11GlobalShortcut::_drain() {
    if (!_connection) {
        return;
    }
    if (_step == Step::mapping) {
        _take_mapping();
    }
    if (_step == Step::grabs) {
        _take_grab_answers();
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(_connection)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if ((type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) && _keycode != 0) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            if (key->detail == _keycode && type == XCB_KEY_RELEASE) {
                _released_at = key->time;
            } else if (key->detail == _keycode && (key->state & ~lock_masks & 0xff) == _modifiers) {
                // The keyboard's repeat sends a release and a press at the same time: a key held down is one
                // press.
                const bool repeat = _released_at && *_released_at == key->time;
                std::free(event);
                if (!repeat && _pressed) {
                    _pressed();
                }
                continue;
            }
        }
        std::free(event);
    }
    if (xcb_connection_has_error(_connection)) {
        _notifier.reset();
        _answers.stop();
        if (_step != Step::none) {
            _finish(ShortcutBinding::unavailable);
        }
    }
}

void X11GlobalShortcut::_take_mapping() {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(_connection, _mapping_request, &reply, &error)) {
        return;
    }
    std::free(error);
    auto* mapping = static_cast<xcb_get_keyboard_mapping_reply_t*>(reply);
    if (!mapping) {
        _finish(ShortcutBinding::unavailable);
        return;
    }
    const std::uint32_t wanted = *keysym_of(_asked.key);
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int per_keycode = mapping->keysyms_per_keycode;
    const int count = xcb_get_keyboard_mapping_keysyms_length(mapping);
    const std::uint8_t first = xcb_get_setup(_connection)->min_keycode;
    std::uint8_t keycode = 0;
    // The key whose first level gives the symbol, else one that gives it on another level.
    for (int level = 0; level < per_keycode && keycode == 0; ++level) {
        for (int i = level; i < count; i += per_keycode) {
            if (keysyms[i] == wanted) {
                keycode = std::uint8_t(first + i / per_keycode);
                break;
            }
        }
    }
    std::free(mapping);
    if (keycode == 0) {
        _finish(ShortcutBinding::unavailable);
        return;
    }
    _keycode = keycode;
    _modifiers = x11_modifiers(_asked.modifiers);
    _grab_requests.clear();
    for (const std::uint16_t modifiers : _variants(_modifiers)) {
        _grab_requests.push_back(xcb_grab_key_checked(_connection, 0, _root, modifiers, keycode,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                                     .sequence);
    }
    // Its answer comes after every grab's, so that each grab is known to be taken or refused by then.
    _grabs_checked = xcb_get_input_focus(_connection).sequence;
    xcb_flush(_connection);
    _step = Step::grabs;
}

void X11GlobalShortcut::_take_grab_answers() {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(_connection, _grabs_checked, &reply, &error)) {
        return;
    }
    std::free(reply);
    std::free(error);
    bool refused = false;
    bool taken = false;
    for (const std::uint32_t request : _grab_requests) {
        void* grab_reply = nullptr;
        xcb_generic_error_t* grab_error = nullptr;
        if (xcb_poll_for_reply(_connection, request, &grab_reply, &grab_error) && grab_error) {
            refused = true;
            taken = taken || grab_error->error_code == bad_access;
        }
        std::free(grab_reply);
        std::free(grab_error);
    }
    if (refused) {
        // The variants that were granted go back: a combination is bound whole or not at all.
        unbind();
        _finish(taken ? ShortcutBinding::taken_elsewhere : ShortcutBinding::unavailable);
        return;
    }
    _finish(ShortcutBinding::bound);
}

void X11GlobalShortcut::_finish(ShortcutBinding binding) {
    _step = Step::none;
    _answers.stop();
    if (auto done = std::exchange(_done, nullptr)) {
        done(binding);
    }
}

} // namespace quorvia
