#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvia {

// The key notation of the shortcut files, the French notation of the Windows documentation: key names such as
// Ctrl, Maj, Alt, Win, Entrée, Échap, Pg préc, F1 to F24, arrows and single upper-case characters, joined by
// "+" after modifiers only ("Ctrl+Maj+P", "Ctrl++"), a sequence separated by ", " ("Ctrl+K, Ctrl+S").

// The longest key text the notation accepts, in characters.
inline constexpr std::size_t key_notation_max_length = 100;

// The regular expression (ECMAScript, also understood by JSON Schema validators) that a whole key text
// matches. The schema of the format carries the very same text.
const std::string& key_notation_pattern();

// Nothing when the text follows the notation; otherwise why not, in a sentence naming the offending part.
std::optional<std::string> key_notation_problem(std::string_view keys);

} // namespace quorvia
