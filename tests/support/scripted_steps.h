// A scripted user who acts in steps, each once the program has reached the state that the step
// waits for. A program that pumps messages while it works gives the user many turns, so a fixed
// script would act too early. Between looks the mouse rests in a corner, which changes nothing
// but lets the program run on; a step whose state never comes fails the test, and the script
// goes on without it.
#pragma once

#include "screen/memory_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ScriptedSteps {
  public:
    using Ready = std::function<bool()>;
    using Act = std::function<void()>;
    static constexpr int MostLooks = 5000;

    // `describe` says what the program was doing, for the report of a step never reached.
    explicit ScriptedSteps(std::function<std::string()> describe = nullptr)
        : describe_(std::move(describe)) {}

    void when(Ready ready, Act act) { steps_.push_back({std::move(ready), std::move(act)}); }

    // From the user's next turn: the steps so far in order, then `atEnd`. The steps go with the
    // script, so the next ones can be written at once.
    void play(screen::MemoryScreen& user, Act atEnd) {
        auto run =
            std::make_shared<Run>(Run{std::move(steps_), std::move(atEnd), &user, describe_});
        steps_.clear();
        user.then([run] { Look(run, 0, 0); });
    }

  private:
    struct Step {
        Ready ready;
        Act act;
    };
    struct Run {
        std::vector<Step> steps;
        Act atEnd;
        screen::MemoryScreen* user;
        std::function<std::string()> describe;
    };

    static void Look(const std::shared_ptr<Run>& run, size_t at, int looks) {
        if (at == run->steps.size()) {
            if (run->atEnd)
                run->atEnd();
            return;
        }
        if (!run->steps[at].ready() && looks < MostLooks) {
            screen::MouseEvent rest;
            rest.action = screen::MouseAction::Move;
            rest.button = screen::MouseButton::None;
            rest.x = run->user->width() - 1;
            rest.y = run->user->height() - 1;
            run->user->event(rest, 1).then([run, at, looks] { Look(run, at, looks + 1); });
            return;
        }
        EXPECT_LT(looks, MostLooks) << "step " << at << " was never reached"
                                    << (run->describe ? "; " + run->describe() : std::string());
        run->steps[at].act();
        run->user->then([run, at] { Look(run, at + 1, 0); });
    }

    std::function<std::string()> describe_;
    std::vector<Step> steps_;
};
