#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Session.h"

namespace welmar::cadhost {

// The host's command line: typed characters build a line, Enter answers the current prompt
// (or starts a command at "Command:"), Escape cancels, and a pick in the view answers a
// prompt for a point, an angle or a block. Commands are case-insensitive and accept leading
// "_" and "-" (both forms behave alike). Every answered prompt goes to the history.
class CommandLine {
  public:
    CommandLine(Session& session, HostUi& ui);

    // '\r' Enter, 27 Escape, 8 Backspace; any other character from a space on is text.
    void Type(char32_t c);
    void TypeText(const std::string& utf8);
    // A left click in the view at a drawing point; `tolerance` is the pick box in drawing units.
    void Pick(Point at, double tolerance = 5);

    // A line of the host's own in the history, such as a start-up message.
    void Note(const std::string& line) { say(line); }

    bool WantsPick() const;
    bool Idle() const { return !ask_.has_value(); }
    std::string Prompt() const;
    const std::string& Input() const { return input_; }
    const std::vector<std::string>& History() const { return history_; }

  private:
    enum class Want { Text, Point, Select };
    struct Answer {
        std::string text;
        std::optional<Point> pick;
    };
    struct Ask {
        std::string prompt;
        Want want = Want::Text;
        std::function<void(const Answer&)> then;
    };

    void enter();
    void cancel();
    void startCommand(const std::string& word);
    void ask(std::string prompt, std::function<void(const Answer&)> then, Want want = Want::Text);
    void say(const std::string& line) { history_.push_back(line); }
    std::optional<std::size_t> selectInsert(const Answer& answer, double tolerance) const;

    void layerOptions();
    void setVariable();
    void polyline();
    void polylineNext(std::size_t index, double startWidth, double endWidth);
    void insert();
    void insertPoint(const std::string& block);
    void insertScale(const std::string& block, Point at);
    void insertRotation(const std::string& block, Point at, double xScale, double yScale);
    void insertAttributes(std::shared_ptr<Insert> insert, std::size_t next);
    void attributeEdit();
    void attributeEditOne(std::shared_ptr<std::vector<std::string>> patterns);
    void attributeEditNext(std::size_t insert, std::vector<std::size_t> tags, std::size_t at);
    void attributeExtract();
    void attributeExtractRun(bool sdf, const std::string& templateName,
                             const std::string& extractName);
    void editAttributesDialog();
    void newDrawing();
    void openDrawing();
    void saveAs();
    void quickSave();
    void saveTo(std::string path);

    Session& session_;
    HostUi& ui_;
    std::string input_;
    std::vector<std::string> history_;
    std::optional<Ask> ask_;
    double lastPickTolerance_ = 5;
};

}  // namespace welmar::cadhost
