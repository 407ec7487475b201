#pragma once

// Key texts and whether the notation accepts them; for a refused one, a part of the explanation expected.

#include <QByteArray>

#include <vector>

struct KeyNotationCase {
    const char* name;
    QByteArray keys;
    bool valid;
    const char* hint = "";
};

inline QByteArray repeated_sequence(int combinations) {
    QByteArray keys = "A";
    for (int i = 1; i < combinations; ++i) {
        keys += ", A";
    }
    return keys;
}

inline std::vector<KeyNotationCase> key_notation_cases() {
    return {
        {"letter", "Ctrl+S", true},
        {"two modifiers", "Ctrl+Maj+P", true},
        {"sequence", "Ctrl+K, Ctrl+S", true},
        {"plus key", "Ctrl++", true},
        {"plus alone", "+", true},
        {"minus key", "Ctrl+-", true},
        {"comma key", "Ctrl+,", true},
        {"comma key in a sequence", "Ctrl+,, Ctrl+S", true},
        {"arrow", "Alt+←", true},
        {"function keys", "Maj+F12, F1, F24", true},
        {"names with spaces", "Ctrl+Pg préc, Retour arrière", true},
        {"accented names", "Ctrl+Maj+Échap, Entrée", true},
        {"print screen", "Win+Impr. écran", true},
        {"accented capital", "Win+É", true},
        {"punctuation", "Ctrl+`, Ctrl+\\, Ctrl+[, Ctrl+'", true},
        {"modifier alone", "Maj", true},
        {"longest text", repeated_sequence(34), true},
        {"Plus spelt out", "Ctrl+Plus", false, "write '+'"},
        {"Moins spelt out", "Ctrl+Moins", false, "write '-'"},
        {"English name", "Shift+Tab", false, "write 'Maj'"},
        {"lower-case name", "ctrl+S", false, "write 'Ctrl'"},
        {"lower-case letter", "Ctrl+s", false, "upper case: 'S'"},
        {"lower-case accented letter", "Ctrl+é", false, "upper case: 'É'"},
        {"spaces around plus", "Ctrl + S", false, "without spaces"},
        {"sequence without comma", "Ctrl+K Ctrl+S", false, "without spaces"},
        {"comma without space", "Ctrl+K,Ctrl+S", false, "unknown key name"},
        {"key before plus", "Ctrl+K+S", false, "no modifier"},
        {"plus at the end", "Ctrl+", false, "missing after the last '+'"},
        {"empty combination", "Ctrl+K, , Ctrl+S", false, "combination is missing"},
        {"F25", "F25", false, "unknown key name 'F25'"},
        {"range", "Ctrl+1…9", false, "unknown key name '1…9'"},
        {"leading space", " Ctrl+S", false, "white space around"},
        {"final line break", "Ctrl+S\n", false, "unknown key name"},
        {"too long", repeated_sequence(35), false, "longer than 100 characters"},
    };
}
