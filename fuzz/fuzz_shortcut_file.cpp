// One shortcut file, loaded by the catalogue as at start-up, then shown by the overlay and painted.
#include "core/sheet_builder.h"
#include "core/sheet_limits.h"
#include "core/shortcut_file.h"
#include "core/shortcuts_loader.h"
#include "core/text.h"
#include "fuzz_support.h"
#include "ui/overlay_window.h"

#include <QCoreApplication>
#include <QEvent>

using namespace quorvia;

namespace {

std::filesystem::path shortcuts_folder;
OverlayWindow* overlay = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const auto base = fuzz::private_folder();
    shortcuts_folder = base / "data" / "shortcuts";
    std::filesystem::create_directories(shortcuts_folder);
    fuzz::offscreen_application(base / "runtime");
    overlay = new OverlayWindow();
    overlay->apply_theme(fuzz::theme_sheet());
    return 0;
}

namespace {

// Whatever the file holds, the sheet stays within the limits of one rendering.
void check_limits(const ShortcutSheet& sheet) {
    std::size_t lines = 0;
    FUZZ_CHECK(sheet.title.size() <= kMaxTextLength);
    for (const auto& category : sheet.categories) {
        lines += 1 + category.rows.size();
        FUZZ_CHECK(category.name.size() <= kMaxTextLength);
        for (const auto& row : category.rows) {
            FUZZ_CHECK(row.keys.size() <= kMaxTextLength && row.description.size() <= kMaxTextLength);
        }
    }
    FUZZ_CHECK(lines <= kMaxSheetLines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_bytes(shortcuts_folder / "entry.json", data, size);
    const ShortcutsLoader catalogue({shortcuts_folder}, "linux");

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto parsed = parse_json_document(bytes);
    // The names read at start-up without the document are the strings of the document's "process_names".
    const auto claimed = claimed_names(bytes);
    FUZZ_CHECK(claimed.has_value() == (parsed && parsed->is_object()));
    if (claimed) {
        std::vector<std::string> expected_names;
        const Json* listed = json_member(*parsed, "process_names");
        if (listed && listed->is_array()) {
            for (const auto& name : *listed) {
                if (name.is_string()) {
                    expected_names.push_back(name.get<std::string>());
                }
            }
        }
        FUZZ_CHECK(*claimed == expected_names);
    }
    bool shown = false;
    const bool readable = parsed && parsed->is_object() && size <= kMaxShortcutFileBytes;
    if (readable) {
        const ShortcutSheet expected = build_sheet(*parsed, "linux");
        check_limits(expected);
        // Every usable name finds the file's entry, whole; the overlay shows what the routing would hand it. A
        // file limited to some windows of its processes is found for such a window only.
        const Json* names = json_member(*parsed, "process_names");
        const auto claims = shortcut_file_claims(bytes);
        const bool module = claims && claims->has_windows;
        if (names && names->is_array()) {
            for (const auto& name : *names) {
                if (!name.is_string() || is_blank(name.get_ref<const std::string&>())) {
                    continue;
                }
                const std::string& process = name.get_ref<const std::string&>();
                if (module) {
                    FUZZ_CHECK(catalogue.get_shortcuts(process) == nullptr);
                    if (claims->windows.empty()) {
                        continue;
                    }
                }
                WindowIdentity window;
                if (module) {
                    const WindowMatch& match = claims->windows.front();
                    if (match.class_lower) {
                        window.classes.push_back(*match.class_lower);
                    }
                    window.title = match.title_ends_with.value_or(std::string());
                }
                const auto entry = module ? catalogue.get_shortcuts(process, window) : catalogue.get_shortcuts(process);
                FUZZ_CHECK(entry != nullptr);
                FUZZ_CHECK(*entry == expected);
                if (!shown) {
                    overlay->update_shortcuts(*entry);
                    shown = true;
                }
            }
        }
        // An entry registered under no name is never routed, but its content is read the same way.
        if (!shown) {
            overlay->update_shortcuts(expected);
            shown = true;
        }
    }
    if (shown) {
        (void)overlay->grab();
    }
    overlay->show_idle_state();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
