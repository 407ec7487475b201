#include "tools/shortcuts/starter_file.h"

#include "core/json_document.h"
#include "core/menu_sheet.h"

namespace quorvia {
namespace {

Json source_to_fill_in() {
    return {
        {"url", "TODO adresse de la page d'où viennent les raccourcis (https://...)"},
        {"version", "TODO version de l'application que décrit cette page"},
        {"checked",
         Json::array({"TODO ce qui a été vérifié, exactement : repo <adresse> <chemin> @ <version>, "
                      "deb <paquet> <version> <chemin> ou vendor <adresse>"})},
    };
}

} // namespace

std::string starter_file_from_menus(const std::vector<std::string>& process_names,
                                    const ShortcutSheet& sheet) {
    Json entry = Json::object();
    entry["app_name"] = shown_title(sheet).toStdString();
    entry["process_names"] = process_names;
    entry["source"] = source_to_fill_in();
    Json blocks = Json::array();
    for (const ShortcutCategory& category : sheet.categories) {
        if (category.rows.empty() && category.name == menu_sheet_note()) {
            continue;
        }
        Json items = Json::array();
        for (const ShortcutRow& row : category.rows) {
            items.push_back(
                {{"keys", row.keys.toStdString()}, {"description", row.description.toStdString()}});
        }
        blocks.push_back({{"category", category.name.toStdString()}, {"items", std::move(items)}});
    }
    entry["shortcuts"] = std::move(blocks);
    return entry.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

std::string starter_file(const std::vector<std::string>& process_names) {
    Json entry = Json::object();
    entry["app_name"] = "TODO nom affiché en titre de l'overlay";
    entry["process_names"] = process_names;
    entry["source"] = source_to_fill_in();
    entry["shortcuts"] = Json::array({{
        {"category", "TODO titre de la catégorie"},
        {"items",
         Json::array({{
             {"keys", "Ctrl+S"},
             {"description", "TODO ce que fait la combinaison (notation : Ctrl+Maj+P, Ctrl+K, Ctrl+S)"},
         }})},
    }});
    return entry.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

} // namespace quorvia
