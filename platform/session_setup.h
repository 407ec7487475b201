#pragma once

namespace quorvia {

// Chooses the windowing platform before the application object exists, where the system needs it.
void prepare_gui_session();

} // namespace quorvia
