#include "core/standard_error.h"

#include <cstdio>

namespace quorvia {

void say_on_standard_error(std::string_view sentence) {
    std::fprintf(stderr, "quorvia : %.*s\n", static_cast<int>(sentence.size()), sentence.data());
    std::fflush(stderr);
}

} // namespace quorvia
