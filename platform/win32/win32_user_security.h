#pragma once

#include "platform/win32/win32_api.h"

#include <vector>

namespace quorvia::win32 {

// The security identifier of the user a process runs as (this one's by default); empty when the system
// does not tell.
std::vector<unsigned char> process_user(HANDLE process = GetCurrentProcess());

// Security attributes that let the current user alone open what is made with them.
class UserOnlyAccess {
public:
    UserOnlyAccess();
    UserOnlyAccess(const UserOnlyAccess&) = delete;
    UserOnlyAccess& operator=(const UserOnlyAccess&) = delete;

    // Nothing when the user's identity or the access list could not be made.
    SECURITY_ATTRIBUTES* attributes() { return _ready ? &_attributes : nullptr; }

private:
    std::vector<unsigned char> _user;
    std::vector<unsigned char> _list;
    SECURITY_DESCRIPTOR _descriptor{};
    SECURITY_ATTRIBUTES _attributes{};
    bool _ready = false;
};

} // namespace quorvia::win32
