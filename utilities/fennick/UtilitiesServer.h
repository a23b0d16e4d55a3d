#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

// The distance tool's published enumerations, orvGISUnitsEnum and orvGISModeEnum.
#include <engines/GreatCircle.h>

namespace fennick {

// The tools a client can show by number.
enum orvUtilityEnum {
    orvUtilityCalculator = 1,
    orvUtilityFrequencyChart = 2,
    orvUtilityNoiseDistortionCalc = 3,
    orvUtilityStreetList = 4,
    orvUtilityMapStat = 5,
};

// The program-wide state of the utilities program: one instance of each tool window, the screen's
// twips per pixel, the help file, and the rule that the process lives while a client holds it or
// a window is open.
class UtilitiesServer : public QObject {
    Q_OBJECT
  public:
    using WindowFactory = std::function<QWidget*()>;
    // The distance tool is shown by the second automation class and kept apart from the five.
    static constexpr int kDistanceTool = 0;

    static UtilitiesServer& Instance();

    // Registers the window a tool number shows. Numbers without a window do nothing when shown.
    void SetWindowFactory(int tool, WindowFactory factory);

    // Shows the tool's window, creating it first when it is not open; an open one comes forward.
    void ShowTool(int tool);
    // Closes the tool's window, which stores its settings and releases it. A box the window has
    // up goes first, answered as cancelled; the window closes once the command that opened the
    // box has returned. A Show from then on brings up a fresh window.
    void HideTool(int tool);
    QWidget* Window(int tool) const;

    // A client that called in keeps the process alive until it lets go.
    void AddHolder(const QString& client);
    void RemoveHolder(const QString& client);
    int HolderCount() const { return static_cast<int>(holders_.size()); }

    int ScreenTwipsX() const { return twipsX_; }
    int ScreenTwipsY() const { return twipsY_; }
    const QString& HelpFile() const { return helpFile_; }

    // Start-up: twips per pixel and the help file.
    void Start();
    // Checks once whether anything holds the process (a start with no client ever calling in).
    void CheckUnused() { checkUnused(); }

    // Error reporting of every window of the program: "Fennicks.<object>.<procedure>" sources.
    static void LogError(const std::string& source);
    [[noreturn]] static void PassUpError(const std::string& source);

  signals:
    // A client called in for the first time; it holds the process until it lets go.
    void HolderAdded(const QString& client);
    // Nothing holds the process any more: no client and no open window.
    void Unused();

  private:
    UtilitiesServer() = default;
    void checkUnused();

    static constexpr int kToolCount = 6;
    std::array<WindowFactory, kToolCount> factories_{};
    std::array<QPointer<QWidget>, kToolCount> windows_{};
    // A tool whose window is being built, and whether a Hide came meanwhile.
    std::array<bool, kToolCount> loading_{};
    std::array<bool, kToolCount> hideWhenLoaded_{};
    // A tool whose window waits to close until its boxes have ended, and whether a Show came
    // meanwhile.
    std::array<bool, kToolCount> unloading_{};
    std::array<bool, kToolCount> showWhenUnloaded_{};
    QSet<QString> holders_;
    int twipsX_ = 15;
    int twipsY_ = 15;
    QString helpFile_;
};

}  // namespace fennick
