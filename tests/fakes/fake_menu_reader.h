#pragma once

#include "core/menu_reader.h"

#include <vector>

namespace quorvia {

// Menus that tests answer when they choose, recording every question.
class FakeMenuReader : public MenuReader {
public:
    struct Question {
        ProcessId pid;
        Done done;
    };
    std::vector<Question> questions;

    void read_menus(ProcessId pid, Done done) override { questions.push_back({pid, std::move(done)}); }

    // Answers the oldest open question.
    void answer(std::optional<MenuSheet> menus) {
        auto question = std::move(questions.front());
        questions.erase(questions.begin());
        question.done(std::move(menus));
    }
};

} // namespace quorvia
