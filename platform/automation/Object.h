#pragma once

namespace automation {

// The common base of objects that a Variant can carry by reference, such as the project object
// of a design-file import. Holders recover the concrete type with std::dynamic_pointer_cast.
class Object {
  public:
    virtual ~Object() = default;
};

}  // namespace automation
