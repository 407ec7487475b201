#pragma once

#include "platform/run_key_store.h"

#include <map>
#include <string>
#include <vector>

namespace quorvia {

// A Run key in memory that records every call and can be told to fail. Like the Windows registry,
// opening fails when the key does not exist.
class FakeRunKeyStore : public RunKeyStore {
public:
    struct Value {
        std::string type; // "REG_SZ", "REG_DWORD", ...
        std::string data;
    };

    bool key_exists = true;
    bool fail_open = false;
    bool fail_set = false;
    std::map<std::string, Value> values;
    std::vector<std::string>
        calls; // "open:<path>:SetValue", "set:<name>", "delete:<name>", "query:<name>", "close"

    OpenResult open_key(const std::string& key_path, Access access) override {
        calls.push_back("open:" + key_path + (access == Access::SetValue ? ":SetValue" : ":Read"));
        if (fail_open) {
            return {std::nullopt, "access denied"};
        }
        if (!key_exists) {
            return {std::nullopt, "key not found"};
        }
        return {Handle{7}, {}};
    }
    Status set_string_value(Handle, const std::string& name, const std::string& data) override {
        calls.push_back("set:" + name);
        if (fail_set) {
            return Status::failure("write refused");
        }
        values[name] = {"REG_SZ", data};
        return Status::success();
    }
    Status delete_value(Handle, const std::string& name) override {
        calls.push_back("delete:" + name);
        return values.erase(name) ? Status::success() : Status::failure("value not found");
    }
    Status query_value(Handle, const std::string& name) override {
        calls.push_back("query:" + name);
        return values.count(name) ? Status::success() : Status::failure("value not found");
    }
    void close_key(Handle) override { calls.push_back("close"); }
};

} // namespace quorvia
