#include "tools/shortcuts/located_json.h"

#include <algorithm>

namespace quorvia {

std::string json_pointer_child(const std::string& parent, std::string_view key) {
    std::string pointer = parent + '/';
    for (const char c : key) {
        if (c == '~') {
            pointer += "~0";
        } else if (c == '/') {
            pointer += "~1";
        } else {
            pointer += c;
        }
    }
    return pointer;
}

std::string json_pointer_child(const std::string& parent, std::size_t index) {
    return parent + '/' + std::to_string(index);
}

LocatedJson::LocatedJson(std::string_view text) {
    _error = read_json(text, *this);
}

std::optional<std::size_t> LocatedJson::value_offset(const std::string& pointer) const {
    if (_node_offsets.empty()) {
        return std::nullopt;
    }
    std::size_t node = 0;
    std::size_t start = 0;
    while (start < pointer.size()) {
        if (pointer[start] != '/') {
            return std::nullopt;
        }
        const std::size_t end = std::min(pointer.find('/', start + 1), pointer.size());
        std::string key;
        for (std::size_t i = start + 1; i < end; ++i) {
            if (pointer[i] == '~' && i + 1 < end && (pointer[i + 1] == '0' || pointer[i + 1] == '1')) {
                key += pointer[++i] == '0' ? '~' : '/';
            } else {
                key += pointer[i];
            }
        }
        const auto it = _children.find({node, std::move(key)});
        if (it == _children.end()) {
            return std::nullopt;
        }
        node = it->second;
        start = end;
    }
    return _node_offsets[node];
}

std::size_t LocatedJson::ChildKeyHash::operator()(const ChildKey& key) const {
    return std::hash<std::string>()(key.second) * 31 + key.first;
}

// A repeated member replaces the earlier one, as in the document: the last occurrence counts.
void LocatedJson::_add_value(std::size_t offset) {
    const std::size_t node = _node_offsets.size();
    _node_offsets.push_back(offset);
    if (_open.empty()) {
        return;
    }
    Frame& parent = _open.back();
    _children[{parent.node, parent.is_object ? std::move(_member) : std::to_string(parent.count)}] = node;
    ++parent.count;
}

void LocatedJson::start(bool is_object, std::size_t offset) {
    _add_value(offset);
    _open.push_back(Frame{is_object, _node_offsets.size() - 1, 0});
    JsonDocumentBuilder::start(is_object, offset);
}

void LocatedJson::end() {
    _open.pop_back();
    JsonDocumentBuilder::end();
}

void LocatedJson::key(std::string& name, std::size_t offset) {
    if (_children.count({_open.back().node, name}) > 0) {
        _repeated.push_back({name, offset});
    }
    _member = name;
    JsonDocumentBuilder::key(name, offset);
}

void LocatedJson::string(std::string& text, std::size_t offset) {
    _add_value(offset);
    JsonDocumentBuilder::string(text, offset);
}

void LocatedJson::scalar(Json&& value, std::size_t offset) {
    _add_value(offset);
    JsonDocumentBuilder::scalar(std::move(value), offset);
}

} // namespace quorvia
