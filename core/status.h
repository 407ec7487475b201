#pragma once

#include <string>
#include <utility>

namespace quorvia {

// Outcome of an operation that can fail; the caller has to look at it.
class [[nodiscard]] Status {
public:
    static Status success() { return Status(true, {}); }
    static Status failure(std::string error) { return Status(false, std::move(error)); }

    bool ok() const { return _ok; }
    explicit operator bool() const { return _ok; }
    const std::string& error() const { return _error; }

private:
    Status(bool ok, std::string error) : _ok(ok), _error(std::move(error)) {}

    bool _ok;
    std::string _error;
};

} // namespace quorvia
