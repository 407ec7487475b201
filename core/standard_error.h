#pragma once

#include <string_view>

namespace quorvia {

// Says one sentence to the user on standard error, as every line of the program does: "quorvia : " and
// the sentence, in French.
void say_on_standard_error(std::string_view sentence);

} // namespace quorvia
