// The settings file: loaded by the store, written back by a `set`, and read again. What was read must
// survive the round trip exactly, and writing the same values twice gives the same bytes.
#include "core/config_manager.h"
#include "core/settings_writer.h"
#include "fuzz_support.h"

using namespace quorvia;

namespace {

std::filesystem::path settings_file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const auto base = fuzz::private_folder();
    setenv("APPDATA", base.c_str(), 1);
    settings_file = base / "Quorvia" / "config.json";
    std::filesystem::create_directories(settings_file.parent_path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_bytes(settings_file, data, size);
    ConfigManager loaded;
    const Json values = loaded.get_all();

    // Exactly the keys of the defaults, in their order, each with the file's value when it gave one.
    FUZZ_CHECK(values.size() == _DEFAULTS.size());
    auto expected_key = _DEFAULTS.items().begin();
    for (const auto& [key, value] : values.items()) {
        FUZZ_CHECK(key == expected_key.key());
        ++expected_key;
    }
    const auto parsed = parse_json_document(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, value] : values.items()) {
        const Json* given = parsed ? json_member(*parsed, key) : nullptr;
        FUZZ_CHECK(value == (given ? *given : _DEFAULTS[key]));
    }

    FUZZ_CHECK(loaded.set("theme", loaded.get("theme")).ok());
    const std::string written = fuzz::read_bytes(settings_file);
    FUZZ_CHECK(written == write_settings_text(values));
    const auto reread = parse_json_document(written);
    FUZZ_CHECK(reread && *reread == values);

    ConfigManager again;
    FUZZ_CHECK(again.get_all() == values);
    FUZZ_CHECK(again.set("theme", again.get("theme")).ok());
    FUZZ_CHECK(fuzz::read_bytes(settings_file) == written);
    return 0;
}
