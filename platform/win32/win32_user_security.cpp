#include "platform/win32/win32_user_security.h"

namespace quorvia::win32 {

std::vector<unsigned char> process_user(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> info(size);
    const bool read = size > 0 && GetTokenInformation(token, TokenUser, info.data(), size, &size);
    CloseHandle(token);
    if (!read) {
        return {};
    }
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(info.data())->User.Sid;
    if (!IsValidSid(sid)) {
        return {};
    }
    std::vector<unsigned char> user(GetLengthSid(sid));
    if (!CopySid(static_cast<DWORD>(user.size()), user.data(), sid)) {
        return {};
    }
    return user;
}

UserOnlyAccess::UserOnlyAccess() : _user(process_user()) {
    if (_user.empty()) {
        return;
    }
    const DWORD list_size =
        sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(_user.data());
    _list.resize(list_size);
    auto* list = reinterpret_cast<ACL*>(_list.data());
    if (!InitializeAcl(list, list_size, ACL_REVISION) ||
        !AddAccessAllowedAce(list, ACL_REVISION, GENERIC_ALL, _user.data()) ||
        !InitializeSecurityDescriptor(&_descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&_descriptor, TRUE, list, FALSE)) {
        return;
    }
    _attributes.nLength = sizeof _attributes;
    _attributes.lpSecurityDescriptor = &_descriptor;
    _attributes.bInheritHandle = FALSE;
    _ready = true;
}

} // namespace quorvia::win32
