#include "core/shortcut_file_problem.h"

#include "core/json_reader.h"
#include "core/sheet_limits.h"
#include "core/text.h"

#include <algorithm>

namespace quorvia {
namespace {

std::string at_line(std::string_view text, std::size_t offset, std::string_view what) {
    const auto before = text.substr(0, std::min(offset, text.size()));
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    return "ligne " + std::to_string(line) + " : " + std::string(what);
}

// Hears nothing: the text is read again only to find where it stops being JSON.
class NoHandler : public JsonHandler {
public:
    void start(bool, std::size_t) override {}
    void end() override {}
    void key(std::string&, std::size_t) override {}
    void string(std::string&, std::size_t) override {}
    void scalar(Json&&, std::size_t) override {}
};

std::string unread_problem(ReadFailure failure) {
    switch (failure) {
    case ReadFailure::not_regular:
        return "ce n'est pas un fichier ordinaire";
    case ReadFailure::too_large:
        return "il dépasse " + std::to_string(kMaxShortcutFileBytes / (1024 * 1024)) + " Mio";
    case ReadFailure::missing:
    case ReadFailure::unreadable:
        break;
    }
    return "il ne peut pas être lu";
}

} // namespace

std::optional<std::string> shortcut_file_problem(const FileContent& content, std::string_view text,
                                                 const std::optional<FileClaims>& claims) {
    if (!content.bytes) {
        return unread_problem(content.failure);
    }
    if (!claims) {
        if (const auto bad = first_invalid_utf8(text)) {
            return at_line(text, *bad, "ce n'est pas de l'UTF-8");
        }
        NoHandler handler;
        const auto error = read_json(text, handler);
        if (!error) {
            return "ce n'est pas un objet JSON";
        }
        if (error->kind == JsonReadError::Kind::byte_order_mark) {
            return at_line(text, 0, "une seule marque d'ordre des octets est lue au début");
        }
        return at_line(text, error->offset,
                       error->kind == JsonReadError::Kind::too_deep ? "valeurs imbriquées trop profondément"
                                                                    : "ce n'est pas du JSON valide");
    }
    const bool names = std::any_of(claims->names.begin(), claims->names.end(),
                                   [](const std::string& name) { return !is_blank(name); });
    if (!names && claims->desktop.empty()) {
        return "il ne nomme aucun processus (« process_names ») ni bureau (« desktop »)";
    }
    if (names && claims->has_windows && claims->windows.empty()) {
        return "« windows » ne décrit aucune fenêtre";
    }
    return std::nullopt;
}

} // namespace quorvia
