#pragma once

#include <string>

namespace welmar {

// One line of the layer file: a drawing layer that a command may switch to, with what the
// automation driver needs to create it when the drawing lacks it.
class CADLayer {
  public:
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The colour word as written in the file (RED, YELLOW, ... or any other word).
    const std::string& Color() const { return color_; }
    void SetColor(std::string color) { color_ = std::move(color); }
    const std::string& Linetype() const { return linetype_; }
    void SetLinetype(std::string linetype) { linetype_ = std::move(linetype); }

  private:
    std::string name_;
    std::string color_;
    std::string linetype_;
};

}  // namespace welmar
