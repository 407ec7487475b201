#pragma once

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

// Walks a JSON text once and records where each value starts, by JSON pointer, so that findings about a
// parsed document can name a line and column; or where and why the text stops being JSON.
// Iterative, so no nesting depth can exhaust the stack.
class JsonLocationScanner {
public:
    // A member name given twice in one object, and the offset of its second occurrence.
    struct RepeatedMember {
        std::string name;
        std::size_t offset;
    };

    // `depth_limit`: how many containers may enclose one another before too_deep_offset() says where.
    explicit JsonLocationScanner(std::string_view text, std::size_t depth_limit = 64);

    bool ok() const { return _error.empty(); }
    // Where and why the text is not JSON; meaningful only when !ok().
    std::size_t error_offset() const { return _error_offset; }
    const std::string& error() const { return _error; }

    // The byte offset at which the value stands; for a repeated member, its last occurrence.
    std::optional<std::size_t> value_offset(const std::string& pointer) const;
    const std::vector<RepeatedMember>& repeated_members() const { return _repeated; }
    // The first object or array that stands inside more containers than the depth limit allows.
    std::optional<std::size_t> too_deep_offset() const { return _too_deep_offset; }

private:
    // Values form a tree of ids, each known to its parent by a member name or an element index, so that
    // memory stays proportional to the text however deep it nests.
    struct Frame {
        bool is_object;
        std::size_t node;
        std::size_t count;
    };
    using ChildKey = std::pair<std::size_t, std::string>;
    struct ChildKeyHash {
        std::size_t operator()(const ChildKey& key) const;
    };

    std::size_t _add_node(std::size_t parent, std::string key, std::size_t offset);

    void _scan();
    void _skip_space();
    bool _at(char c) const { return _pos < _text.size() && _text[_pos] == c; }
    bool _scan_string(std::string* decoded);
    bool _scan_escape(std::string* decoded);
    bool _scan_hex4(unsigned* code);
    bool _scan_number();
    bool _scan_word();
    bool _fail(std::size_t offset, std::string message);
    std::string _character_at(std::size_t offset) const;

    std::string_view _text;
    std::size_t _depth_limit;
    std::size_t _pos = 0;
    std::optional<std::size_t> _too_deep_offset;
    std::vector<std::size_t> _node_offsets;
    std::unordered_map<ChildKey, std::size_t, ChildKeyHash> _children;
    std::vector<RepeatedMember> _repeated;
    std::size_t _error_offset = 0;
    std::string _error;
};

} // namespace quorvia
