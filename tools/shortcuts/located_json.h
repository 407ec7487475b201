#pragma once

#include "core/json_reader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvia {

// The JSON pointer of a member or an element below the value at `parent`.
std::string json_pointer_child(const std::string& parent, std::string_view key);
std::string json_pointer_child(const std::string& parent, std::size_t index);

// A JSON text read with the program's own reader (read_json), with where each value of it begins, so that
// findings about the document can name a line and column.
class LocatedJson : private JsonDocumentBuilder {
public:
    // A member name given twice in one object, and the offset of its second occurrence.
    struct RepeatedMember {
        std::string name;
        std::size_t offset;
    };

    explicit LocatedJson(std::string_view text);

    // Where and why the text is unreadable; nothing when it was read.
    const std::optional<JsonReadError>& error() const { return _error; }
    // The document; meaningful only when it was read.
    const Json& document() const { return JsonDocumentBuilder::document(); }

    // The byte offset at which the value stands; for a repeated member, its last occurrence.
    std::optional<std::size_t> value_offset(const std::string& pointer) const;
    const std::vector<RepeatedMember>& repeated_members() const { return _repeated; }

private:
    void start(bool is_object, std::size_t offset) override;
    void end() override;
    void key(std::string& name, std::size_t offset) override;
    void string(std::string& text, std::size_t offset) override;
    void scalar(Json&& value, std::size_t offset) override;

    void _add_value(std::size_t offset);

    // Values form a tree of ids, each known to its parent by a member name or an element index.
    struct Frame {
        bool is_object;
        std::size_t node;
        std::size_t count;
    };
    using ChildKey = std::pair<std::size_t, std::string>;
    struct ChildKeyHash {
        std::size_t operator()(const ChildKey& key) const;
    };

    std::vector<std::size_t> _node_offsets;
    std::unordered_map<ChildKey, std::size_t, ChildKeyHash> _children;
    std::vector<Frame> _open;
    std::string _member;
    std::vector<RepeatedMember> _repeated;
    std::optional<JsonReadError> _error;
};

} // namespace quorvia
