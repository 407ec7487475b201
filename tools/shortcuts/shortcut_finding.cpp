#include "tools/shortcuts/shortcut_finding.h"

namespace quorvia {

FindingSeverity finding_severity(FindingKind kind) {
    switch (kind) {
    case FindingKind::repeated_process_name:
    case FindingKind::unchecked_source:
    case FindingKind::empty_value:
    case FindingKind::duplicate_keys:
    case FindingKind::repeated_member:
    case FindingKind::unknown_member:
        return FindingSeverity::warning;
    default:
        return FindingSeverity::error;
    }
}

std::string_view finding_kind_name(FindingKind kind) {
    switch (kind) {
    case FindingKind::missing_folder:
        return "missing-folder";
    case FindingKind::unreadable:
        return "unreadable";
    case FindingKind::byte_order_mark:
        return "byte-order-mark";
    case FindingKind::invalid_utf8:
        return "invalid-utf8";
    case FindingKind::invalid_json:
        return "invalid-json";
    case FindingKind::not_an_object:
        return "not-an-object";
    case FindingKind::too_deep:
        return "too-deep";
    case FindingKind::no_process_names:
        return "no-process-names";
    case FindingKind::ignored_process_name:
        return "ignored-process-name";
    case FindingKind::spaced_process_name:
        return "spaced-process-name";
    case FindingKind::shared_process_name:
        return "shared-process-name";
    case FindingKind::repeated_process_name:
        return "repeated-process-name";
    case FindingKind::desktop:
        return "desktop";
    case FindingKind::windows:
        return "windows";
    case FindingKind::source:
        return "source";
    case FindingKind::unchecked_source:
        return "unchecked-source";
    case FindingKind::placeholder:
        return "placeholder";
    case FindingKind::not_a_string:
        return "not-a-string";
    case FindingKind::not_an_array:
        return "not-an-array";
    case FindingKind::ignored_element:
        return "ignored-element";
    case FindingKind::key_notation:
        return "key-notation";
    case FindingKind::platforms:
        return "platforms";
    case FindingKind::empty_value:
        return "empty-value";
    case FindingKind::duplicate_keys:
        return "duplicate-keys";
    case FindingKind::repeated_member:
        return "repeated-member";
    case FindingKind::unknown_member:
        return "unknown-member";
    }
    return "unknown";
}

std::string format_finding(const ShortcutFinding& finding) {
    std::string text = finding.file;
    if (finding.line > 0) {
        text += ':' + std::to_string(finding.line) + ':' + std::to_string(finding.column);
    }
    text += finding_severity(finding.kind) == FindingSeverity::error ? ": error: " : ": warning: ";
    text += finding.message;
    text += " [";
    text += finding_kind_name(finding.kind);
    text += ']';
    return text;
}

} // namespace quorvia
