#pragma once

#include "core/menu_reader.h"

#include "core/thread_answers.h"

namespace quorvia {

// The classic menu bars of Windows applications (the text after each item's tab is its accelerator).
class Win32MenuReader final : public MenuReader {
public:
    void read_menus(ProcessId pid, Done done) override;

private:
    // Each reading runs on a thread of its own: it may read the application's file from a slow disk, or
    // wait for the application itself to answer.
    ThreadAnswers _answers;
};

} // namespace quorvia
