#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <automation/Error.h>

#include "MainProgram.h"

namespace orvdesk {

// Runs a handler's steps in order under the error prompt: a step that fails is reported with
// the handler's source, and the answer decides what follows (1 Retry runs the step again,
// 2 Ignore goes on with the next step, anything else leaves the handler).
class StepRunner {
  public:
    // The prompt gets the failure and the source and returns the answer.
    using Prompt = std::function<std::int32_t(const automation::Error&, const std::string&)>;

    StepRunner(Prompt prompt, std::string source)
        : prompt_(std::move(prompt)), source_(std::move(source)) {}

    // Runs one step unless an earlier answer left the handler; returns *this for chaining.
    template <typename Step>
    StepRunner& operator()(Step&& step) {
        while (!left_) {
            try {
                step();
                return *this;
            } catch (...) {
                const std::int32_t answer = prompt_(MainProgram::CurrentError(), source_);
                if (answer == kRetry)
                    continue;
                if (answer != kIgnore)
                    left_ = true;
                return *this;
            }
        }
        return *this;
    }

    // True once an answer other than Retry or Ignore ended the handler.
    bool Left() const { return left_; }

    static constexpr std::int32_t kRetry = 1;
    static constexpr std::int32_t kIgnore = 2;

  private:
    Prompt prompt_;
    std::string source_;
    bool left_ = false;
};

}  // namespace orvdesk
