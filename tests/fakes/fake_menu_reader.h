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
    // The session's accessibility, and whether turning it on works.
    bool accessibility_on = true;
    bool turning_on_works = true;
    int turn_on_requests = 0;

    void read_menus(ProcessId pid, Done done) override { questions.push_back({pid, std::move(done)}); }

    void ask_accessibility(std::function<void(bool on)> answer) override { answer(accessibility_on); }
    void turn_accessibility_on(std::function<void(bool turned_on)> done) override {
        ++turn_on_requests;
        accessibility_on = accessibility_on || turning_on_works;
        done(turning_on_works);
    }

    // Answers the oldest open question.
    void answer(std::optional<MenuSheet> menus) {
        auto question = std::move(questions.front());
        questions.erase(questions.begin());
        question.done(std::move(menus));
    }
};

} // namespace quorvia
