#include "platform/session_setup.h"

namespace quorvia {

void prepare_gui_session() {}

} // namespace quorvia
