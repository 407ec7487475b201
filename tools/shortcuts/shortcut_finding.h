#pragma once

#include <string>
#include <string_view>

namespace quorvia {

enum class FindingSeverity { warning, error };

// What the checker found; the severity follows from the kind.
enum class FindingKind {
    missing_folder,        // the folder cannot be listed
    unreadable,            // the file cannot be opened or read: skipped
    byte_order_mark,       // skipped
    invalid_utf8,          // skipped
    invalid_json,          // skipped
    not_an_object,         // the top-level value is no object: skipped
    too_deep,              // nested deeper than any shortcut file needs; reading it risks the stack
    no_process_names,      // the entry is never found
    ignored_process_name,  // an element of process_names that registers nothing
    spaced_process_name,   // registered with white space around it, so no process matches it
    shared_process_name,   // claimed by more than one file: the listing order decides
    repeated_process_name, // listed twice in one file (warning)
    desktop,               // a desktop that is no known one, or given with process names
    windows,               // windows that match no window
    source,                // source missing or malformed
    unchecked_source,      // source says nothing of what was checked (warning)
    placeholder,           // a placeholder of a starter file left in place
    not_a_string,          // a text field holding another type
    not_an_array,          // shortcuts or items holding another type: nothing shown
    ignored_element,       // a block or item that is no object: skipped
    key_notation,          // keys outside the notation
    platforms,             // platforms that is no list of known systems
    empty_value,           // a text or list that shows nothing (warning)
    duplicate_keys,        // the same keys twice in one category (warning)
    repeated_member,       // a member name twice in one object: the last counts (warning)
    unknown_member,        // a member that nothing reads (warning)
};

FindingSeverity finding_severity(FindingKind kind);
// The kind's name as printed after a finding, such as "key-notation".
std::string_view finding_kind_name(FindingKind kind);

// One finding, at a line and column of a file (both 0 when it concerns the file or folder as a whole).
struct ShortcutFinding {
    FindingKind kind;
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
};

// "file:line:column: error: message [kind]", the form that editors and terminals link to the place.
std::string format_finding(const ShortcutFinding& finding);

} // namespace quorvia
