#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace orvdesk {

class AppClass;

// The tips of the day: texts 902 up to the number that text 901 holds, shown in a circle. The
// index is the tip that the next step shows; it lives in "TotD Index" between showings.
class TipOfTheDay {
  public:
    static constexpr std::int32_t kFirstTip = 902;

    explicit TipOfTheDay(AppClass& app);

    // Reads the stored index and shows its tip through `show`.
    template <typename Show>
    void Load(Show&& show) {
        readIndex();
        Next(show);
    }
    // Shows the tip of the index, then moves the index on. A tip that does not exist goes to
    // the error prompt; on Ignore the index starts over.
    template <typename Show>
    void Next(Show&& show) {
        nextTip([&](const std::string& text) { show(text); });
    }
    // Stores the preference and the index, each write on its own.
    void Unload(bool showAtStartup);

    std::int32_t Index() const { return index_; }

  private:
    void readIndex();
    void nextTip(const std::function<void(const std::string&)>& show);

    AppClass& app_;
    std::int32_t index_ = kFirstTip;
};

}  // namespace orvdesk
