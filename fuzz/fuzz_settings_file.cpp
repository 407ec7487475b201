// The settings file: loaded by the store, written back by a `set`, and read again. What was read must
// survive the round trip exactly, and writing the same values twice gives the same bytes.
#include "core/config_manager.h"
#include "core/settings_table.h"
#include "core/settings_writer.h"
#include "fuzz_support.h"

using namespace quorvia;

namespace {

std::filesystem::path settings_file;

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const auto base = fuzz::private_folder();
    setenv("APPDATA", base.c_str(), 1);
    settings_file = base / "Quorvia" / "config.json";
    std::filesystem::create_directories(settings_file.parent_path());
    return 0;
}

// The three keys as a store holds them, in their order.
Json held(const ConfigManager& config) {
    Json values = Json::object();
    for (const auto& [key, value] : settings_defaults().items()) {
        values[key] = config.get(key);
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Files an earlier input left beside the settings file (a copy of one that did not parse) go first.
    for (const auto& entry : std::filesystem::directory_iterator(settings_file.parent_path())) {
        std::filesystem::remove(entry.path());
    }
    fuzz::write_bytes(settings_file, data, size);
    ConfigManager loaded;
    const Json values = held(loaded);

    // Each key holds the file's value when the file gave one, its default otherwise.
    const auto parsed = parse_json_document(std::string_view(reinterpret_cast<const char*>(data), size));
    const bool understood = parsed && parsed->is_object() && size <= kMaxSettingsFileBytes;
    for (const auto& [key, value] : values.items()) {
        const Json* given = understood ? json_member(*parsed, key) : nullptr;
        FUZZ_CHECK(value == (given ? *given : settings_defaults()[key]));
    }

    FUZZ_CHECK(loaded.set("theme", loaded.get("theme")).ok());
    const std::string written = fuzz::read_bytes(settings_file);
    FUZZ_CHECK(written == write_settings_text(values));
    const auto reread = parse_json_document(written);
    FUZZ_CHECK(reread && *reread == values);

    // A file the store could not understand is kept beside the one that replaced it, whole.
    if (!understood) {
        bool kept = false;
        for (const auto& entry : std::filesystem::directory_iterator(settings_file.parent_path())) {
            kept = kept ||
                   (entry.path() != settings_file &&
                    fuzz::read_bytes(entry.path()) == std::string(reinterpret_cast<const char*>(data), size));
        }
        FUZZ_CHECK(kept);
    }

    ConfigManager again;
    FUZZ_CHECK(held(again) == values);
    FUZZ_CHECK(again.set("theme", again.get("theme")).ok());
    FUZZ_CHECK(fuzz::read_bytes(settings_file) == written);
    return 0;
}
