#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <variant>

#include "Currency.h"
#include "Object.h"

namespace automation {

// A value of no fixed type for the properties that clients fill freely (a project's Tag and
// ExData): empty, a number, a text, a currency, a Boolean, or an object held by reference.
// Copying a Variant copies its value; an object stays shared, so the copy refers to the same one.
class Variant {
  public:
    using Value =
        std::variant<std::monostate, double, std::string, Currency, bool, std::shared_ptr<Object>>;

    Variant() = default;
    Variant(double number) : value_(number) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Variant(T number) : value_(static_cast<double>(number)) {}
    Variant(std::string text) : value_(std::move(text)) {}
    Variant(const char* text) : value_(std::string(text)) {}
    Variant(Currency amount) : value_(amount) {}
    Variant(bool flag) : value_(flag) {}
    Variant(std::shared_ptr<Object> object) : value_(std::move(object)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsObject() const { return std::holds_alternative<std::shared_ptr<Object>>(value_); }

    // The value of one kind, or null when the variant holds another kind.
    template <typename T>
    const T* Get() const {
        return std::get_if<T>(&value_);
    }
    // The object held, or null for any other value.
    std::shared_ptr<Object> AsObject() const {
        const auto* object = std::get_if<std::shared_ptr<Object>>(&value_);
        return object ? *object : nullptr;
    }

    const Value& Data() const { return value_; }
    bool operator==(const Variant&) const = default;

  private:
    Value value_;
};

}  // namespace automation
