#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace automation {

// An error as automation clients see it: a 32-bit number, the procedure that raised it and a
// message. Numbers are kept unsigned so that the usual hex spelling (0x80041C0A) compares directly.
class Error : public std::runtime_error {
  public:
    Error(std::uint32_t number, std::string source, std::string description);

    std::uint32_t Number() const { return number_; }
    // The number as a signed 32-bit value, the way error dialogs print it.
    std::int32_t SignedNumber() const { return static_cast<std::int32_t>(number_); }
    const std::string& Source() const { return source_; }
    const std::string& Description() const { return description_; }

  private:
    std::uint32_t number_;
    std::string source_;
    std::string description_;
};

// Numbers and messages of the platform's own errors (collections, conversions).
namespace platform_error {
inline constexpr std::uint32_t InvalidProcedureCall = 5;
inline constexpr std::uint32_t Overflow = 6;
inline constexpr std::uint32_t SubscriptOutOfRange = 9;
inline constexpr std::uint32_t DivisionByZero = 11;
inline constexpr std::uint32_t TypeMismatch = 13;
inline constexpr std::uint32_t InputPastEndOfFile = 62;
inline constexpr std::uint32_t PathFileAccess = 75;
inline constexpr std::uint32_t ObjectNotSet = 91;
inline constexpr std::uint32_t InvalidUseOfNull = 94;
inline constexpr std::uint32_t CannotCreateObject = 429;
inline constexpr std::uint32_t PrinterError = 482;
inline constexpr std::uint32_t KeyAlreadyAssociated = 457;

// The message the platform gives for one of its own numbers, empty for any other.
const char* Message(std::uint32_t number);
// Throws the platform error with its own message, raised by `source`.
[[noreturn]] void Raise(std::uint32_t number, const std::string& source);
}  // namespace platform_error

}  // namespace automation
