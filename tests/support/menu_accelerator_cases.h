#pragma once

// Accelerators as GTK, Qt and Windows menus give them, and their keys in the shortcut files' notation
// (empty: no accelerator). The unit test converts them; the tools' test checks that the notation accepts
// every result.

#include <vector>

struct MenuAcceleratorCase {
    const char* name;
    const char* accelerator;
    const char* keys;
};

inline std::vector<MenuAcceleratorCase> menu_accelerator_cases() {
    return {
        {"GTK primary and shift", "<Primary><Shift>s", "Ctrl+Maj+S"},
        {"GTK control", "<Control>n", "Ctrl+N"},
        {"GTK control, upper-case letter", "<Control>N", "Ctrl+N"},
        {"GTK alt", "<Alt>F4", "Alt+F4"},
        {"GTK super", "<Super>e", "Win+E"},
        {"GTK modifiers in another order", "<Shift><Primary>z", "Ctrl+Maj+Z"},
        {"GTK delete", "<Shift>Delete", "Maj+Suppr"},
        {"GTK page up", "<Primary>Page_Up", "Ctrl+Pg préc"},
        {"GTK page down", "<Control>Page_Down", "Ctrl+Pg suiv"},
        {"GTK function key", "F5", "F5"},
        {"GTK function key with a modifier", "<Primary>F12", "Ctrl+F12"},
        {"GTK plus", "<Primary>plus", "Ctrl++"},
        {"GTK minus", "<Primary>minus", "Ctrl+-"},
        {"GTK keypad plus", "<Primary>KP_Add", "Ctrl++"},
        {"GTK digit", "<Primary>0", "Ctrl+0"},
        {"GTK keypad digit", "<Primary>KP_0", "Ctrl+0"},
        {"GTK comma", "<Primary>comma", "Ctrl+,"},
        {"GTK return", "<Primary>Return", "Ctrl+Entrée"},
        {"GTK escape", "Escape", "Échap"},
        {"GTK backspace", "<Alt>BackSpace", "Alt+Retour arrière"},
        {"GTK left tab", "<Control><Shift>ISO_Left_Tab", "Ctrl+Maj+Tab"},
        {"GTK arrow", "<Alt>Left", "Alt+←"},
        {"GTK home", "<Primary>Home", "Ctrl+Origine"},
        {"GTK mnemonic path", "<Alt>f:a", ""},
        {"GTK mnemonic path without modifier", "f:n", ""},
        {"GTK unknown modifier", "<Hyper2>s", ""},
        {"GTK unclosed modifier", "<Primary", ""},
        {"GTK unknown key symbol", "<Primary>XF86Copy", ""},
        {"Qt control and shift", "Ctrl+Shift+N", "Ctrl+Maj+N"},
        {"Qt delete", "Del", "Suppr"},
        {"Qt shift delete", "Shift+Del", "Maj+Suppr"},
        {"Qt page up", "Ctrl+PgUp", "Ctrl+Pg préc"},
        {"Qt page down", "Ctrl+PgDown", "Ctrl+Pg suiv"},
        {"Qt plus key", "Ctrl++", "Ctrl++"},
        {"Qt comma key", "Ctrl+,", "Ctrl+,"},
        {"Qt meta", "Meta+Left", "Win+←"},
        {"Qt sequence", "Ctrl+K, Ctrl+S", "Ctrl+K, Ctrl+S"},
        {"Qt sequence after the comma key", "Ctrl+,, Ctrl+S", "Ctrl+,, Ctrl+S"},
        {"Qt escape", "Esc", "Échap"},
        {"Qt backspace", "Ctrl+Backspace", "Ctrl+Retour arrière"},
        {"Qt insert", "Shift+Ins", "Maj+Inser"},
        {"Qt print", "Print", "Impr. écran"},
        {"Qt all four", "Meta+Alt+Shift+Ctrl+X", "Ctrl+Maj+Alt+Win+X"},
        {"Windows English", "Ctrl+Shift+S", "Ctrl+Maj+S"},
        {"Windows French", "Ctrl+Maj+S", "Ctrl+Maj+S"},
        {"Windows French, shift first", "Maj+Ctrl+S", "Ctrl+Maj+S"},
        {"Windows French delete", "Suppr", "Suppr"},
        {"Windows French insert", "Maj+Inser", "Maj+Inser"},
        {"Windows German", "Strg+Umschalt+Entf", "Ctrl+Maj+Suppr"},
        {"Windows keypad plus", "Ctrl+Num +", "Ctrl++"},
        {"Windows keypad star", "Num *", "*"},
        {"Windows keypad digit", "Ctrl+Num 0", "Ctrl+0"},
        {"Windows English arrow", "Ctrl+Left Arrow", "Ctrl+←"},
        {"Windows French arrow", "Maj+Flèche bas", "Maj+↓"},
        {"Windows French page up", "Ctrl+Page précédente", "Ctrl+Pg préc"},
        {"Windows print screen", "Alt+Print Screen", "Alt+Impr. écran"},
        {"Windows page up with a space", "Ctrl+Page Up", "Ctrl+Pg préc"},
        {"Windows lower-case modifiers", "ctrl+shift+s", "Ctrl+Maj+S"},
        {"Windows spaces around", " Ctrl+O ", "Ctrl+O"},
        {"a letter alone", "s", "S"},
        {"plus alone", "+", "+"},
        {"accented capital", "Ctrl+é", "Ctrl+É"},
        {"empty", "", ""},
        {"blank", "  ", ""},
        {"AltGr is no modifier here", "AltGr+E", ""},
        {"a key the notation has no name for", "Ctrl+MediaPlay", ""},
        {"a function key beyond F24", "F25", ""},
        {"F0", "F0", ""},
        {"a key missing after the modifiers", "Ctrl+Shift+", ""},
    };
}
