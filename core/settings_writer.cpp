#include "core/settings_writer.h"

namespace quorvia {
namespace {

constexpr std::string_view line_break = "\r\n";

void write_string(std::string& out, const std::string& text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
}

// `depth`: the level of indentation, or -1 for everything on one line without spaces.
void write_value(std::string& out, const Json& value, int depth) {
    const bool lines = depth >= 0;
    const auto open_line = [&](int level) {
        if (lines) {
            out += line_break;
            out.append(static_cast<size_t>(level) * 2, ' ');
        }
    };
    if (const auto number = written_number_text(value)) {
        out += *number;
    } else if (value.is_string()) {
        write_string(out, value.get_ref<const std::string&>());
    } else if (value.is_object() || value.is_array()) {
        if (value.empty()) {
            out += value.is_object() ? "{}" : "[]";
            return;
        }
        out += value.is_object() ? '{' : '[';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            out += first ? "" : ",";
            first = false;
            open_line(depth + 1);
            if (value.is_object()) {
                write_string(out, key);
                out += lines ? ": " : ":";
            }
            write_value(out, member, lines ? depth + 1 : -1);
        }
        open_line(depth);
        out += value.is_object() ? '}' : ']';
    } else {
        // Literals and numbers: integers as digits, other numbers in their shortest exact form.
        out += value.dump();
    }
}

} // namespace

std::string write_settings_text(const Json& value) {
    std::string out;
    write_value(out, value, 0);
    return out;
}

std::string compact_json_text(const Json& value) {
    std::string out;
    write_value(out, value, -1);
    return out;
}

} // namespace quorvia
