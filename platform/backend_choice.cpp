#include "platform/backend_choice.h"

namespace quorvia {

std::string unknown_backend_sentence(std::string_view value, const std::vector<std::string_view>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            list += i + 1 == names.size() ? " ou " : ", ";
        }
        list += names[i];
    }
    std::string sentence = "la valeur « ";
    sentence += value;
    sentence += " » de ";
    sentence += backend_variable;
    sentence += " n'est pas connue (";
    sentence += list;
    sentence += ") : Quorvia choisit lui-même comment suivre les fenêtres.";
    return sentence;
}

} // namespace quorvia
