#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

class QFocusEvent;
class QKeyEvent;
class QObject;

namespace orvdesk {

// A question the designer did not ask for, met by a word typed without looking (a file name
// typed after Ctrl+O, when the save question came first): a letter of the word ("n" of "plan")
// would answer it. A key the box has no use for tells that the designer types for something
// else, and the keys typed on after it without a pause go nowhere, as those typed before the box
// was in front do: the box takes a key once the designer has stopped to read it.
class TypedOnKeys {
  public:
    // True when `key`, a press or its shortcut check that Qt is about to hand to `watched`, goes
    // nowhere.
    bool Dropped(const QObject* watched, const QKeyEvent& key);
    // True when `focus`, about to reach `watched`, takes the keyboard from a sheet's cell editor
    // for a modal dialog the designer did not ask for: the editor keeps the code typed so far
    // rather than enter it, and the rest of it, typed on and held behind the dialog, reaches
    // the editor once the dialog has gone. Entered now, one code would become two.
    static bool KeepsCode(QObject* watched, const QFocusEvent& focus);

  private:
    QPointer<const QWidget> box_;
    // When the last key the box had no use for, or one typed on after it, was typed.
    std::optional<std::uint64_t> last_;
};

}  // namespace orvdesk
