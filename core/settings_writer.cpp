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

void write_value(std::string& out, const Json& value, int depth) {
    const std::string inner(static_cast<size_t>(depth + 1) * 2, ' ');
    const std::string outer(static_cast<size_t>(depth) * 2, ' ');
    if (const auto token = raw_number_token(value)) {
        out += *token;
    } else if (value.is_string()) {
        write_string(out, value.get_ref<const std::string&>());
    } else if (value.is_object()) {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += "{";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            out += first ? "" : ",";
            first = false;
            out += line_break;
            out += inner;
            write_string(out, key);
            out += ": ";
            write_value(out, member, depth + 1);
        }
        out += line_break;
        out += outer + "}";
    } else if (value.is_array()) {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += "[";
        bool first = true;
        for (const auto& element : value) {
            out += first ? "" : ",";
            first = false;
            out += line_break;
            out += inner;
            write_value(out, element, depth + 1);
        }
        out += line_break;
        out += outer + "]";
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

} // namespace quorvia
