#include "platform/login_wording.h"

namespace quorvia {

const char* launch_at_login_label() {
    return "Lancer QuorviaApp au démarrage de Windows";
}

} // namespace quorvia
