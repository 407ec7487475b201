#include "core/json_document.h"

#include "core/file_system.h"
#include "core/json_reader.h"
#include "core/settings_writer.h"

#include <limits>

namespace quorvia {
namespace {

// Marks the binary values that hold a written number, in case anything else ever made one.
constexpr std::uint64_t written_number_subtype = 0x4E; // 'N'

} // namespace

std::optional<Json> parse_json_document(std::string_view bytes) {
    JsonDocumentBuilder builder;
    if (read_json(bytes, builder)) {
        return std::nullopt;
    }
    return std::move(builder.document());
}

std::optional<Json> read_json_file(const std::filesystem::path& path, std::size_t max_bytes) {
    const FileContent content = read_regular_file(path, max_bytes);
    if (!content.bytes) {
        return std::nullopt;
    }
    return parse_json_document(*content.bytes);
}

Json written_number(std::string_view text) {
    return Json::binary(Json::binary_t::container_type(text.begin(), text.end()), written_number_subtype);
}

std::optional<std::string_view> written_number_text(const Json& value) {
    if (!value.is_binary() || value.get_binary().subtype() != written_number_subtype) {
        return std::nullopt;
    }
    const auto& bytes = value.get_binary();
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

const Json* json_member(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool json_true(const Json& object, std::string_view key) {
    const Json* member = json_member(object, key);
    return member && member->is_boolean() && member->get<bool>();
}

std::string json_text(const Json& object, std::string_view key) {
    const Json* member = json_member(object, key);
    return member && member->is_string() ? member->get<std::string>() : std::string();
}

std::int64_t json_integer(const Json& object, std::string_view key) {
    const Json* member = json_member(object, key);
    if (!member || !member->is_number_integer()) {
        return 0;
    }
    if (member->is_number_unsigned()) {
        const auto value = member->get<std::uint64_t>();
        return value > std::uint64_t(std::numeric_limits<std::int64_t>::max())
                   ? 0
                   : static_cast<std::int64_t>(value);
    }
    return member->get<std::int64_t>();
}

bool is_empty_value(const Json* value) {
    if (value == nullptr) {
        return true;
    }
    switch (value->type()) {
    case Json::value_t::null:
        return true;
    case Json::value_t::boolean:
        return !value->get<bool>();
    case Json::value_t::number_integer:
        return value->get<std::int64_t>() == 0;
    case Json::value_t::number_unsigned:
        return value->get<std::uint64_t>() == 0;
    case Json::value_t::number_float:
        return value->get<double>() == 0.0;
    case Json::value_t::string:
        return value->get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
        return value->empty();
    default:
        return false;
    }
}

std::string display_text(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_null()) {
        return {};
    }
    return compact_json_text(value);
}

} // namespace quorvia
