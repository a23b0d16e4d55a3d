#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zemtra {
class ZemtraSettings;
}

namespace orvdesk {

class AppClass;
class ToolForm;
class PlacedForm;

enum orvdAppWindowEnum : std::int32_t {
    orvdAppWindowInfo = 1,
    orvdAppWindowGraph = 2,
    orvdAppWindowOverview = 3,
    orvdAppWindowResults = 4,
    orvdAppWindowToolbox = 5,
    orvdAppWindowRecycleBin = 6,
    orvdAppWindowDiagram = 7,
};

// One tool window: whether it is wanted on screen, its placement while shown, and whether it
// floats above the main window.
class AppWindow {
  public:
    AppWindow(AppClass* app, orvdAppWindowEnum index);

    orvdAppWindowEnum Index() const { return index_; }
    // The settings name: "Info", "Graph", ..., "Recycle Bin", "Diagram".
    const char* StoreName() const;

    // Twips; 0 while the flag is off. A measure set while the window is not on the screen (before
    // the main window made the forms, or while the form is closed) reads back as set and is
    // applied when the window shows, over its default and remembered place.
    float Height() const;
    void SetHeight(float value);
    float Left() const;
    void SetLeft(float value);
    float Top() const;
    void SetTop(float value);
    float Width() const;
    void SetWidth(float value);
    bool KeepOnTop() const;
    void SetKeepOnTop(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // The form's own window while the flag is on and the form is on the screen; else 0.
    std::int64_t hwnd() const;
    void SetFocus();
    void Hide() { SetVisible(false); }
    void Move(float left, float top = 0, float width = 0, float height = 0);
    void Show() { SetVisible(true); }

    // Stores the flag only; the tool forms call it when the user closes them.
    void SetVisibleFlag(bool value) { visible_ = value; }
    // The tool's form from the main window; none for the recycle bin and before the main
    // window made the forms.
    ToolForm* MyForm() const;

    // Forgets the measures kept for the next showing (the default places are wanted).
    void ForgetKeptPlace() { kept_ = {}; }

  private:
    // Left, top, width, height kept for the next showing.
    using KeptPlace = std::array<std::optional<float>, 4>;
    float measure(std::size_t which) const;
    void setMeasure(std::size_t which, float value);
    // The form, when it is on the screen and takes a move at once.
    ToolForm* shownForm() const;
    void applyKeptPlace(ToolForm& form);

    AppClass* app_;
    orvdAppWindowEnum index_;
    bool visible_ = false;
    bool floating_ = false;
    KeptPlace kept_;
};

// The seven tool windows by orvdAppWindowEnum. Reads which were open when made, stores which are
// open when destroyed.
class AppWindows {
  public:
    explicit AppWindows(zemtra::ZemtraSettings& settings);
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    void SetAppObject(AppClass* app);
    // 1 to 7; any other index fails with error 9.
    AppWindow& Item(std::int32_t index);
    const AppWindow& Item(std::int32_t index) const;
    void ResetToolPositions();
    // Which windows are open, for the next start; written again as the set ends.
    void StoreVisibleFlags();

  private:
    zemtra::ZemtraSettings& settings_;
    AppClass* app_ = nullptr;
    std::array<std::unique_ptr<AppWindow>, 7> windows_;
};

// How far a tool window moves, in twips, as it floats: from the main window's client area onto
// the screen beside the main window's frame, title, menu and bars. Docking moves it back.
struct FloatOffset {
    float dx = 0;
    float dy = 0;
};
FloatOffset FloatOffsetOf(const AppClass& app);

// Placement of tool forms in the settings store (section 1, `name` + "Left" ...).
void SaveToolPosition(zemtra::ZemtraSettings& settings, const PlacedForm& form,
                      const std::string& name);
// A rectangle in twips.
struct ToolPlace {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};
// Where a tool window placed at `place` must lie to be seen whole: the main window's area for a
// docked window; for a floating one the screen it is over, or the main window's area below its
// bars when it has to be brought back onto the screen.
using ToolRoomFor = std::function<ToolPlace(const ToolPlace& place)>;
// Reads the placement with the form's current values as defaults and keeps the form whole
// inside its room: one stored on a larger screen, or past any edge, is moved in, and one larger
// than the room is made as small as the room or its least size, its top left corner in it. One
// stored wholly outside its room takes the form's place before the read, its default, instead.
void RestoreToolPosition(zemtra::ZemtraSettings& settings, PlacedForm& form,
                         const std::string& name, const ToolRoomFor& roomFor);

}  // namespace orvdesk
