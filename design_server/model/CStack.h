#pragma once

#include <cstdint>
#include <vector>

namespace brannoc {

namespace cstack_detail {
[[noreturn]] void RaisePopEmpty();
[[noreturn]] void RaisePeekEmpty();
}  // namespace cstack_detail

// The formula evaluator's stack: operators while parsing, numbers while evaluating.
template <typename T>
class CStack {
  public:
    std::int16_t StackSize() const { return static_cast<std::int16_t>(values_.size()); }
    void Push(T value) { values_.push_back(std::move(value)); }
    // The top value, removed; raises 0x800403F3 on an empty stack.
    T Pop() {
        if (values_.empty()) {
            cstack_detail::RaisePopEmpty();
        }
        T top = std::move(values_.back());
        values_.pop_back();
        return top;
    }
    // The top value, left in place; raises 0x800403F4 on an empty stack.
    const T& GetPopValue() const {
        if (values_.empty()) {
            cstack_detail::RaisePeekEmpty();
        }
        return values_.back();
    }

  private:
    std::vector<T> values_;
};

}  // namespace brannoc
