/*
 * Runs a CAD-style command prompt as a chain of questions. Characters collect in input_ until
 * Enter hands the line to the question pending in ask_, or, when none is pending, to startCommand,
 * which looks the word up in a table of commands. A command step stores a callback through ask()
 * and returns; the typed or picked answer runs that callback, which either asks the next question
 * or leaves ask_ empty, and so ends the command. Values gathered between questions live in the
 * callbacks' captures, while results go into the session's active drawing.
 */
#include "CommandLine.h"

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/AnsiText.h>
#include <zemtra/PlainNumber.h>
#include <zemtra/TextEncoding.h>
#include <zemtra/WholeFile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "AttributeExtract.h"
#include "DxfFile.h"
#include "Utf8.h"

namespace welmar::cadhost {

namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Since first was found, the search from the end finds a character too. For "  a b " first is
    // 2 and the last is 4, so 4 - 2 + 1 = 3 characters are kept: "a b".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string upper(const std::string& text) {
    return AsciiUpper(text);
}

// What is typed or sent at a prompt has a point in every locale.
std::optional<double> number(const std::string& text) {
    return zemtra::PlainNumber::Read(text);
}

// "x,y", "@" for the last point, "@dx,dy" from it.
std::optional<Point> parsePoint(const std::string& text, std::optional<Point> last) {
    std::string t = trim(text);
    Point origin;
    bool relative = false;
    if (!t.empty() && t[0] == '@') {
        // Without a last point there is nothing to measure from, so both "@" and "@dx,dy" are
        // refused.
        if (!last)
            return std::nullopt;
        if (t.size() == 1)
            return last;
        origin = *last;
        relative = true;
        t = t.substr(1);
    }
    // With the "@" already cut off, the same split serves absolute and relative input. Text
    // without a comma is no point, which is also how empty input and option keywords come back as
    // nullopt.
    const auto comma = t.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    const auto x = number(t.substr(0, comma));
    auto rest = t.substr(comma + 1);
    if (const auto second = rest.find(','); second != std::string::npos)
        rest = rest.substr(0, second);  // a z coordinate is accepted and dropped
    const auto y = number(rest);
    if (!x || !y)
        return std::nullopt;
    // With the last point at (10,5), "@3,-2" gives (13,3), while "3,-2" gives (3,-2) whatever the
    // last point is.
    return relative ? Point{origin.x + *x, origin.y + *y} : Point{*x, *y};
}

std::string formatReal(double value) {
    return zemtra::PlainNumber::Fixed(value, 4);
}

// "*" and "?" wildcards, case ignored; a "," separates alternatives.
bool matchesPattern(const std::string& text, const std::string& wanted) {
    // An empty pattern list counts as "*" and so matches any text, the empty one included.
    std::stringstream alternatives(wanted.empty() ? "*" : wanted);
    std::string pattern;
    while (std::getline(alternatives, pattern, ',')) {
        const std::string p = upper(pattern);
        const std::string s = upper(text);
        std::function<bool(std::size_t, std::size_t)> match = [&](std::size_t i, std::size_t j) {
            if (i == p.size())
                return j == s.size();
            // The star either stands for nothing more, and the pattern moves on, or swallows one
            // character and stays. The check on j ends the second path at the end of the text.
            if (p[i] == '*')
                return match(i + 1, j) || (j < s.size() && match(i, j + 1));
            return j < s.size() && (p[i] == '?' || p[i] == s[j]) && match(i + 1, j + 1);
        };
        if (match(0, 0))
            return true;
    }
    return false;
}

// Gives a drawing name the extension that is really read or written. With ".dxf", "plan" and
// "plan.dwg" both become "plan.dxf"; a name with any other extension stays as it was given.
std::string withExtension(std::string path, const std::string& extension) {
    const std::filesystem::path p(path);
    const std::string own = upper(p.extension().string());
    if (own == upper(".dwg"))
        return std::filesystem::path(path).replace_extension(extension).string();
    if (own.empty())
        path += extension;
    return path;
}

// The drawing's extent of a block reference, for picks.
bool hits(const Drawing& drawing, const Insert& insert, Point at, double tolerance) {
    // The box is built relative to the block's base point and starts as the single point (0,0), so
    // it always includes the insertion point. An unknown block, or one without polylines and
    // circles, can therefore still be picked within the tolerance of that point.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (const Block* block = drawing.FindBlock(insert.block)) {
        auto grow = [&](double x, double y) {
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        };
        for (const Polyline& polyline : block->polylines)
            for (const Vertex& vertex : polyline.vertices)
                grow(vertex.at.x - block->base.x, vertex.at.y - block->base.y);
        // A circle widens the box by two opposite corners of its bounding square, which covers all
        // four sides.
        for (const Circle& circle : block->circles) {
            grow(circle.centre.x - circle.radius - block->base.x,
                 circle.centre.y - circle.radius - block->base.y);
            grow(circle.centre.x + circle.radius - block->base.x,
                 circle.centre.y + circle.radius - block->base.y);
        }
    }
    // Rotation is left out: the box of the unrotated symbol is near enough for a pick.
    const double x0 = insert.at.x + std::min(minX * insert.xScale, maxX * insert.xScale);
    // Taking the smaller and larger product keeps the sides in order under a negative scale. With
    // minX 0, maxX 10 and xScale -2 the products are 0 and -20, so the box runs from at.x - 20 to
    // at.x.
    const double x1 = insert.at.x + std::max(minX * insert.xScale, maxX * insert.xScale);
    const double y0 = insert.at.y + std::min(minY * insert.yScale, maxY * insert.yScale);
    const double y1 = insert.at.y + std::max(minY * insert.yScale, maxY * insert.yScale);
    return at.x >= x0 - tolerance && at.x <= x1 + tolerance && at.y >= y0 - tolerance &&
           at.y <= y1 + tolerance;
}

}  // namespace

CommandLine::CommandLine(Session& session, HostUi& ui) : session_(session), ui_(ui) {}

std::string CommandLine::Prompt() const {
    return ask_ ? ask_->prompt : "Command:";
}

// False while no command is waiting, so a click at the bare "Command:" prompt is ignored by Pick.
bool CommandLine::WantsPick() const {
    return ask_ && ask_->want != Want::Text;
}

void CommandLine::TypeText(const std::string& utf8) {
    // Decode UTF-8 to code points; control characters pass as they are, and a byte that starts
    // no character is typed as U+FFFD without taking the Enter after it.
    for (std::size_t i = 0; i < utf8.size();)
        Type(zemtra::NextUtf8(utf8, i));
}

// Enter, Escape (27) and backspace (8) act on the line; other characters below 32 are dropped. A
// space is ordinary text and does not submit the line, so answers may contain spaces.
void CommandLine::Type(char32_t c) {
    if (c == '\r' || c == '\n')
        enter();
    else if (c == 27)
        cancel();
    else if (c == 8)
        PopUtf8(input_);
    else if (c >= 32)
        AppendUtf8(input_, c);
}

// Answers the pending question with a point instead of text. Anything half typed is discarded, and
// the answer's text stays empty, so callbacks have to look at pick before they treat empty text as
// Enter.
void CommandLine::Pick(Point at, double tolerance) {
    if (!WantsPick())
        return;
    // Kept for the selection callbacks, which receive only the point but need the size of the pick
    // box for selectInsert.
    lastPickTolerance_ = tolerance;
    // The question is moved out and cleared before its callback runs. The callback usually stores
    // the next question in ask_; clearing afterwards would wipe that one, and overwriting ask_ in
    // place would destroy the callback while it is still running.
    Ask current = std::move(*ask_);
    ask_.reset();
    say(current.prompt);
    input_.clear();
    current.then(Answer{{}, at});
}

void CommandLine::enter() {
    const std::string line = input_;
    input_.clear();
    // The echo has to come before ask_ is moved out below, because Prompt() reads the pending
    // question.
    say(line.empty() ? Prompt() : Prompt() + " " + line);
    if (ask_) {
        Ask current = std::move(*ask_);
        ask_.reset();
        // The line is passed on untrimmed. Callbacks trim where spaces carry no meaning, while
        // attribute values keep them.
        current.then(Answer{line, std::nullopt});
        return;
    }
    const std::string word = trim(line);
    if (!word.empty())
        startCommand(word);
}

// Dropping the question also drops what its callback had captured, such as a block reference not
// yet added to the drawing. Changes already made to the drawing are not undone.
void CommandLine::cancel() {
    say(Prompt() + " " + input_ + "*Cancel*");
    input_.clear();
    ask_.reset();
}

// Only stores the question and returns at once; the callback runs later from enter() or Pick().
// Callbacks must therefore capture by value, as the locals of the asking method are gone by then.
// A second call before an answer replaces the first question.
void CommandLine::ask(std::string prompt, std::function<void(const Answer&)> then, Want want) {
    ask_ = Ask{std::move(prompt), want, std::move(then)};
}

void CommandLine::startCommand(const std::string& word) {
    std::string name = upper(word);
    // Leading "_" and "-" are accepted and ignored, so "_-insert" runs INSERT. A word made only of
    // these characters becomes empty and ends up as an unknown command.
    name.erase(0, name.find_first_not_of("_-"));
    static const std::map<std::string, void (CommandLine::*)()> commands = {
        {"LAYER", &CommandLine::layerOptions},
        {"SETVAR", &CommandLine::setVariable},
        {"PLINE", &CommandLine::polyline},
        {"INSERT", &CommandLine::insert},
        {"ATTEDIT", &CommandLine::attributeEdit},
        {"ATTEXT", &CommandLine::attributeExtract},
        {"DDATTE", &CommandLine::editAttributesDialog},
        {"NEW", &CommandLine::newDrawing},
        {"OPEN", &CommandLine::openDrawing},
        {"SAVEAS", &CommandLine::saveAs},
        {"QSAVE", &CommandLine::quickSave},
    };
    // The whole word must match a table entry; there are no abbreviations. The error message shows
    // the word with its prefix, not the stripped name.
    const auto found = commands.find(name);
    if (found == commands.end()) {
        say("Unknown command \"" + upper(word) + "\".");
        return;
    }
    (this->*found->second)();
}

// ---------------------------------------------------------------------------------------------
// LAYER: S sets the current layer, M makes one and sets it, Enter ends.

void CommandLine::layerOptions() {
    // The callback calls layerOptions() again after each option, which makes the command loop.
    // Enter returns without a new question, and that is what ends it.
    ask("Enter an option [?/Make/Set]:", [this](const Answer& answer) {
        const std::string option = upper(trim(answer.text));
        // Looked up when the answer arrives, not when the question is asked. The nested callbacks
        // call Active() again for the same reason instead of keeping this reference.
        Drawing& drawing = session_.Active();
        if (option.empty())
            return;
        if (option == "?") {
            for (const Layer& layer : drawing.layers)
                say(layer.name + "  " + std::to_string(layer.color) + "  " + layer.lineType);
        } else if (option == "S" || option == "SET") {
            auto setLayer = std::make_shared<std::function<void()>>();
            *setLayer = [this, setLayer] {
                ask("New current layer <" + session_.Active().currentLayer + ">:",
                    [this, setLayer](const Answer& name) {
                        const std::string wanted = trim(name.text);
                        if (!wanted.empty()) {
                            // An unknown name repeats just this question. A known one is stored in
                            // the layer's own spelling, so currentLayer equals an entry of the
                            // layer list; Enter leaves the current layer as it is.
                            const Layer* layer = session_.Active().FindLayer(wanted);
                            if (!layer) {
                                say("Cannot find layer \"" + wanted + "\".");
                                (*setLayer)();
                                return;
                            }
                            session_.Active().currentLayer = layer->name;
                        }
                        layerOptions();
                    });
            };
            (*setLayer)();
            // Must return here, because the question for the name is now pending and the
            // layerOptions() call at the end would replace it. The same holds for Make.
            return;
        } else if (option == "M" || option == "MAKE") {
            ask("Enter name for new layer (becomes the current layer) <" + drawing.currentLayer +
                    ">:",
                [this](const Answer& name) {
                    const std::string wanted = trim(name.text);
                    // The current layer takes the name of the layer that AddLayer returns, not the
                    // typed text. Enter keeps the present layer and creates nothing.
                    if (!wanted.empty())
                        session_.Active().currentLayer = session_.Active().AddLayer(wanted).name;
                    layerOptions();
                });
            return;
        } else {
            say("Invalid option keyword.");
        }
        // Reached after "?" and after an invalid keyword, neither of which has left a question
        // pending.
        layerOptions();
    });
}

// ---------------------------------------------------------------------------------------------
// SETVAR

void CommandLine::setVariable() {
    // An empty name ends the command. The second question shows the present value as its default,
    // and Enter there leaves the variable untouched.
    ask("Enter variable name:", [this](const Answer& answer) {
        const std::string name = upper(trim(answer.text));
        if (name.empty())
            return;
        ask("Enter new value for " + name + " <" + session_.Variable(name) + ">:",
            [this, name](const Answer& value) {
                const std::string text = trim(value.text);
                if (!text.empty())
                    session_.SetVariable(name, text);
            });
    });
}

// ---------------------------------------------------------------------------------------------
// PLINE: points, "W" for a start and end width, Enter ends. Segments already drawn stay when
// the command is cancelled, as in a CAD program.

void CommandLine::polyline() {
    ask(
        "Specify start point:",
        [this](const Answer& answer) {
            // A picked point is used as it is; typed text may refer to the session's last point
            // with "@". That point is updated after each accepted one, so "@dx,dy" continues from
            // the previous vertex.
            const auto at = answer.pick ? answer.pick : parsePoint(answer.text, session_.lastPoint);
            if (!at) {
                if (!trim(answer.text).empty())
                    say("Invalid point.");
                // Text that is no point asks again, while plain Enter leaves the command with
                // nothing drawn.
                if (!trim(answer.text).empty())
                    polyline();
                return;
            }
            say("Current line-width is 0.0000");
            Drawing& drawing = session_.Active();
            // The polyline enters the drawing with its first vertex, and later steps extend it
            // there. They are given its index rather than a reference, since the vector may move
            // its elements when it grows between two answers.
            drawing.polylines.push_back(Polyline{drawing.currentLayer, {Vertex{*at}}});
            session_.lastPoint = at;
            polylineNext(drawing.polylines.size() - 1, 0, 0);
        },
        Want::Point);
}

// The two widths are those of the segment about to be drawn. They travel as parameters from one
// question to the next and are written to the drawing only once that segment's end point is known.
void CommandLine::polylineNext(std::size_t index, double startWidth, double endWidth) {
    ask(
        "Specify next point or [Width]:",
        [this, index, startWidth, endWidth](const Answer& answer) {
            auto& polylines = session_.Active().polylines;
            const std::string option = upper(trim(answer.text));
            // A pick also has empty text, so it must be ruled out before empty text means Enter. A
            // polyline left with fewer than two vertices has no segment and is removed on the way
            // out.
            if (!answer.pick && option.empty()) {
                if (index < polylines.size() && polylines[index].vertices.size() < 2)
                    polylines.erase(polylines.begin() + static_cast<std::ptrdiff_t>(index));
                return;
            }
            if (option == "W" || option == "WIDTH") {
                // The starting width defaults to the width at which the last segment ended, and
                // the ending width to the starting one. Empty or unreadable text takes the
                // default, so typing 2 and then pressing Enter gives a constant width of 2.
                ask("Specify starting width <" + formatReal(endWidth) + ">:",
                    [this, index, endWidth](const Answer& start) {
                        const double from = number(start.text).value_or(endWidth);
                        ask("Specify ending width <" + formatReal(from) + ">:",
                            [this, index, from](const Answer& end) {
                                polylineNext(index, from, number(end.text).value_or(from));
                            });
                    });
                return;
            }
            const auto at = answer.pick ? answer.pick : parsePoint(answer.text, session_.lastPoint);
            if (!at || index >= polylines.size()) {
                say("Invalid point or option keyword required.");
                polylineNext(index, startWidth, endWidth);
                return;
            }
            auto& vertices = polylines[index].vertices;
            // A segment's widths are kept on the vertex where it starts, so they must be set
            // before push_back makes the new vertex the last one. With widths 2 and 0.5, the old
            // vertex gets 2 and 0.5, the new one 0.5 and 0.5, and the following segment runs on at
            // a constant 0.5.
            vertices.back().startWidth = startWidth;
            vertices.back().endWidth = endWidth;
            vertices.push_back(Vertex{*at, endWidth, endWidth});
            session_.lastPoint = at;
            polylineNext(index, endWidth, endWidth);
        },
        Want::Point);
}

// ---------------------------------------------------------------------------------------------
// INSERT: block, point, X and Y scale, rotation, then one prompt per attribute definition.

void CommandLine::insert() {
    ask("Enter block name:", [this](const Answer& answer) {
        const std::string name = trim(answer.text);
        if (name.empty())
            return;
        std::string error;
        // The block is settled before the other questions, so an unknown name ends the command
        // here. Only its name is passed on, in the definition's own spelling; later steps look the
        // definition up again instead of keeping the pointer.
        const Block* block = session_.FindOrLoadBlock(name, &error);
        if (!block) {
            say(error.empty() ? "Block " + name + " not found." : error);
            say("*Cancel*");
            return;
        }
        insertPoint(block->name);
    });
}

void CommandLine::insertPoint(const std::string& block) {
    ask(
        "Specify insertion point:",
        [this, block](const Answer& answer) {
            const auto at = answer.pick ? answer.pick : parsePoint(answer.text, session_.lastPoint);
            // Plain Enter is no point either and asks again, so this question is left only with a
            // point or a cancel.
            if (!at) {
                say("Point or option keyword required.");
                insertPoint(block);
                return;
            }
            session_.lastPoint = at;
            insertScale(block, *at);
        },
        Want::Point);
}

void CommandLine::insertScale(const std::string& block, Point at) {
    ask("Enter X scale factor <1>:", [this, block, at](const Answer& answer) {
        // Enter means 1. Zero is refused along with unreadable text, as it would flatten the
        // symbol; negative factors pass and mirror it.
        const auto x = trim(answer.text).empty() ? std::optional<double>(1) : number(answer.text);
        if (!x || *x == 0) {
            say("Requires numeric value.");
            insertScale(block, at);
            return;
        }
        auto askY = std::make_shared<std::function<void()>>();
        *askY = [this, block, at, x = *x, askY] {
            ask("Enter Y scale factor <use X scale factor>:",
                [this, block, at, x, askY](const Answer& answer) {
                    const auto y =
                        trim(answer.text).empty() ? std::optional<double>(x) : number(answer.text);
                    // A bad Y value repeats only the Y question and keeps the accepted X. Enter
                    // copies X, so X 2 followed by Enter gives 2 and 2.
                    if (!y || *y == 0) {
                        say("Requires numeric value.");
                        (*askY)();
                        return;
                    }
                    insertRotation(block, at, x, *y);
                });
        };
        (*askY)();
    });
}

void CommandLine::insertRotation(const std::string& block, Point at, double xScale, double yScale) {
    ask(
        "Specify rotation angle <0>:",
        [this, block, at, xScale, yScale](const Answer& answer) {
            double angle = 0;
            if (answer.pick) {
                // The pick sets the direction from the insertion point, converted from radians to
                // degrees. A pick straight above it gives atan2(5, 0), which is 90; a typed angle
                // is stored as entered.
                angle = std::atan2(answer.pick->y - at.y, answer.pick->x - at.x) * 180.0 / M_PI;
            } else if (!trim(answer.text).empty()) {
                const auto typed = number(answer.text);
                if (!typed) {
                    say("Requires valid numeric angle or second point.");
                    insertRotation(block, at, xScale, yScale);
                    return;
                }
                angle = *typed;
            }
            // The reference is filled in outside the drawing and shared between the attribute
            // questions, so cancelling one of them leaves the drawing without a half-finished
            // insert.
            auto made = std::make_shared<Insert>();
            made->block = block;
            made->layer = session_.Active().currentLayer;
            made->at = at;
            made->xScale = xScale;
            made->yScale = yScale;
            made->rotation = angle;
            // One value is made for each attribute definition, in the same order and with its
            // default. The attribute questions and the edit dialog rely on this order to pair a
            // value with its definition by index.
            if (const Block* definition = session_.Active().FindBlock(block))
                for (const AttributeDefinition& attribute : definition->attributes)
                    made->attributes.push_back({attribute.tag, attribute.defaultValue});
            // With ATTREQ off, starting past the last attribute skips the questions, and the
            // reference is added at once with the default values.
            insertAttributes(made, session_.VariableOn("ATTREQ") ? 0 : made->attributes.size());
        },
        Want::Point);
}

void CommandLine::insertAttributes(std::shared_ptr<Insert> made, std::size_t next) {
    const Block* definition = session_.Active().FindBlock(made->block);
    // The end of the recursion: only here does the reference join the drawing. Its index is
    // remembered so that "L" can select it later.
    if (!definition || next >= definition->attributes.size() || next >= made->attributes.size()) {
        session_.Active().inserts.push_back(*made);
        session_.lastInsert = session_.Active().inserts.size() - 1;
        return;
    }
    const AttributeDefinition& attribute = definition->attributes[next];
    const std::string label = attribute.prompt.empty() ? attribute.tag : attribute.prompt;
    ask(attribute.defaultValue.empty() ? label + ":" : label + " <" + attribute.defaultValue + ">:",
        [this, made, next](const Answer& answer) {
            // Tests and stores the raw text, so spaces are kept as part of the value. Only a truly
            // empty line keeps the default.
            if (!answer.text.empty())
                made->attributes[next].value = answer.text;
            insertAttributes(made, next + 1);
        });
}

// ---------------------------------------------------------------------------------------------
// Selecting a block reference: a pick in the view, or "L" for the last one inserted.

std::optional<std::size_t> CommandLine::selectInsert(const Answer& answer, double tolerance) const {
    const Drawing& drawing = session_.Active();
    if (!answer.pick) {
        // The remembered index is checked against the active drawing's list before use. Any typed
        // answer other than "L" selects nothing.
        if (upper(trim(answer.text)) == "L" && session_.lastInsert &&
            *session_.lastInsert < drawing.inserts.size())
            return session_.lastInsert;
        return std::nullopt;
    }
    // The nearest reference whose symbol lies under the pick box, the latest on a tie.
    std::optional<std::size_t> best;
    double bestDistance = 0;
    for (std::size_t i = 0; i < drawing.inserts.size(); ++i) {
        const Insert& insert = drawing.inserts[i];
        if (!hits(drawing, insert, *answer.pick, tolerance))
            continue;
        // Overlapping symbols are ranked by the distance from the pick to their insertion points,
        // not to their outlines.
        const double distance =
            std::hypot(insert.at.x - answer.pick->x, insert.at.y - answer.pick->y);
        // "<=" lets a later reference win a tie: with hits at distances 2, 5 and 2, the third is
        // chosen.
        if (!best || distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// ATTEDIT, one attribute at a time.

void CommandLine::attributeEdit() {
    ask("Edit attributes one at a time? [Yes/No] <Y>:", [this](const Answer& answer) {
        const std::string option = upper(trim(answer.text));
        if (!option.empty() && option != "Y" && option != "YES") {
            say("Only one-at-a-time editing is available.");
            attributeEdit();
            return;
        }
        attributeEditOne(std::make_shared<std::vector<std::string>>());
    });
}

void CommandLine::attributeEditOne(std::shared_ptr<std::vector<std::string>> patterns) {
    static const char* const prompts[] = {
        "Enter block name <*>:", "Enter attribute tag <*>:", "Enter attribute value <*>:"};
    // The number of patterns collected so far picks the next question: 0 asks for the block, 1 for
    // the tag, 2 for the value. The method calls itself after each answer and goes on to the
    // selection once it has three.
    if (patterns->size() < 3) {
        ask(prompts[patterns->size()], [this, patterns](const Answer& answer) {
            const std::string pattern = trim(answer.text);
            patterns->push_back(pattern.empty() ? "*" : pattern);
            attributeEditOne(patterns);
        });
        return;
    }
    ask(
        "Select Attributes:",
        [this, patterns](const Answer& answer) {
            if (!answer.pick && trim(answer.text).empty())
                return;
            const auto chosen = selectInsert(answer, lastPickTolerance_);
            const Drawing& drawing = session_.Active();
            std::vector<std::size_t> tags;
            // Whether a reference was found is tested first, since the index is read in the same
            // condition. A miss and a block name that does not match both leave the list empty,
            // which reports 0 attributes and ends the command.
            if (chosen && matchesPattern(drawing.inserts[*chosen].block, (*patterns)[0])) {
                const auto& values = drawing.inserts[*chosen].attributes;
                for (std::size_t i = 0; i < values.size(); ++i)
                    if (matchesPattern(values[i].tag, (*patterns)[1]) &&
                        matchesPattern(values[i].value, (*patterns)[2]))
                        tags.push_back(i);
            }
            say(std::to_string(tags.size()) + " attributes selected.");
            if (!tags.empty())
                attributeEditNext(*chosen, tags, 0);
        },
        Want::Select);
}

// Offers the attribute at position at in tags, a list of indices into the reference's attributes.
// Next moves on by one, and passing the last entry ends the command through the check below.
void CommandLine::attributeEditNext(std::size_t insert, std::vector<std::size_t> tags,
                                    std::size_t at) {
    if (at >= tags.size() || insert >= session_.Active().inserts.size())
        return;
    const AttributeValue& current = session_.Active().inserts[insert].attributes[tags[at]];
    say("Attribute " + current.tag + ": " + current.value);
    ask("Enter an option [Value/Next/eXit] <X>:", [this, insert, tags, at](const Answer& answer) {
        const std::string option = upper(trim(answer.text));
        if (option.empty() || option == "X" || option == "EXIT")
            return;
        if (option == "N" || option == "NEXT") {
            attributeEditNext(insert, tags, at + 1);
            return;
        }
        if (option != "V" && option != "VALUE") {
            say("Invalid option keyword.");
            attributeEditNext(insert, tags, at);
            return;
        }
        ask("Enter type of value modification [Change/Replace] <R>:",
            [this, insert, tags, at](const Answer& kind) {
                const std::string change = upper(trim(kind.text));
                if (!change.empty() && change != "R" && change != "REPLACE") {
                    say("Only replacement is available.");
                    attributeEditNext(insert, tags, at);
                    return;
                }
                ask("Enter new attribute value:", [this, insert, tags, at](const Answer& value) {
                    auto& inserts = session_.Active().inserts;
                    if (insert < inserts.size())
                        inserts[insert].attributes[tags[at]].value = value.text;
                    // The position stays the same, so the attribute is shown again with its new
                    // value until Next or eXit is given.
                    attributeEditNext(insert, tags, at);
                });
            });
    });
}

// ---------------------------------------------------------------------------------------------
// ATTEXT: C (CDF) or S (SDF), the template, the extract name (".txt" added).

void CommandLine::attributeExtract() {
    ask("Enter extraction type [Cdf/Sdf] <C>:", [this](const Answer& answer) {
        const std::string option = upper(trim(answer.text));
        if (!option.empty() && option != "C" && option != "S" && option != "CDF" &&
            option != "SDF") {
            say("Invalid option keyword.");
            attributeExtract();
            return;
        }
        const bool sdf = option == "S" || option == "SDF";
        if (session_.VariableOn("FILEDIA")) {
            const std::string templateName = ui_.ChooseFile("Select Template File", false);
            // An empty name means the first dialog was dismissed, and the second is then not
            // opened.
            const std::string extractName =
                templateName.empty() ? std::string() : ui_.ChooseFile("Create extract file", true);
            if (templateName.empty() || extractName.empty()) {
                say("*Cancel*");
                return;
            }
            attributeExtractRun(sdf, templateName, extractName);
            return;
        }
        ask("Enter template file name:", [this, sdf](const Answer& templateAnswer) {
            const std::string templateName = trim(templateAnswer.text);
            if (templateName.empty())
                return;
            // The default extract name is the drawing's name without its extension: "site.dxf"
            // offers "site", which later becomes "site.txt".
            const std::string base = std::filesystem::path(session_.Active().name).stem().string();
            ask("Enter extract file name <" + base + ">:",
                [this, sdf, templateName, base](const Answer& extractAnswer) {
                    const std::string name = trim(extractAnswer.text);
                    attributeExtractRun(sdf, templateName, name.empty() ? base : name);
                });
        });
    });
}

void CommandLine::attributeExtractRun(bool sdf, const std::string& templateName,
                                      const std::string& extractName) {
    // The template is looked up through the session, while the extract name is used as given apart
    // from its extension. An empty path means that no template was found.
    const std::string templatePath = session_.FindFile(templateName);
    std::ifstream in(templatePath, std::ios::binary);
    if (templatePath.empty() || !in) {
        say("Cannot open template file \"" + templateName + "\".");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string extractPath = extractName;
    // The extension is added, not exchanged, so "parts.csv" becomes "parts.csv.txt"; ".TXT" in any
    // case is left alone.
    if (upper(std::filesystem::path(extractPath).extension().string()) != upper(".txt"))
        extractPath += ".txt";
    try {
        const auto fields = ParseExtractTemplate(zemtra::AnsiToUtf8(text.str()));
        int records = 0;
        // The whole extract is built in memory before the file is touched. An error raised by the
        // template or the extraction thus leaves an existing extract file as it was.
        const std::string content = ExtractRecords(
            session_.Active(), fields, sdf ? ExtractFormat::Sdf : ExtractFormat::Cdf, &records);
        if (const auto failure = zemtra::WholeFile::Replace(extractPath, content)) {
            say("Cannot write extract file \"" + extractPath + "\": the file " + failure->what +
                ".");
            return;
        }
        say(std::to_string(records) + " records in extract file.");
    } catch (const automation::Error& error) {
        say(error.Description());
    }
}

// ---------------------------------------------------------------------------------------------
// DDATTE: pick a block, then the "Edit Attributes" dialog takes the keys.

void CommandLine::editAttributesDialog() {
    ask(
        "Select block:",
        [this](const Answer& answer) {
            if (!answer.pick && trim(answer.text).empty())
                return;
            const auto chosen = selectInsert(answer, lastPickTolerance_);
            // Unlike ATTEDIT, a miss asks again; only plain Enter or a cancel leaves without a
            // selection.
            if (!chosen) {
                say("No block found.");
                editAttributesDialog();
                return;
            }
            const Drawing& drawing = session_.Active();
            const Insert& insert = drawing.inserts[*chosen];
            if (insert.attributes.empty()) {
                say("That block has no editable attributes.");
                return;
            }
            const Block* block = drawing.FindBlock(insert.block);
            std::vector<AttributeDialog::Field> fields;
            for (std::size_t i = 0; i < insert.attributes.size(); ++i) {
                std::string prompt = insert.attributes[i].tag;
                // The label is the prompt of the definition at the same index. The tag stands in
                // when the definition is missing, has fewer attributes or leaves its prompt empty.
                if (block && i < block->attributes.size() && !block->attributes[i].prompt.empty())
                    prompt = block->attributes[i].prompt;
                fields.push_back({insert.attributes[i].tag, prompt, insert.attributes[i].value});
            }
            // The dialog has to exist in the session before the interface is told to look for it.
            // It holds the index of the reference along with copies of the values.
            session_.Dialog().emplace(*chosen, std::move(fields));
            ui_.DialogChanged();
        },
        Want::Select);
}

// ---------------------------------------------------------------------------------------------
// NEW, OPEN, SAVEAS, QSAVE: names on the command line with FILEDIA 0, else the file dialog.

void CommandLine::newDrawing() {
    if (session_.VariableOn("FILEDIA")) {
        session_.NewDrawing();
        ui_.DocumentsChanged();
        return;
    }
    ask("Enter new drawing name <.>:", [this](const Answer& answer) {
        std::string name = trim(answer.text);
        if (name == ".")
            name.clear();
        // Only the last part of a typed path is used, as this names the drawing and saves nothing:
        // "work/plan" becomes "plan.dxf". "." and Enter both pass an empty name to the session.
        if (!name.empty())
            name = std::filesystem::path(withExtension(name, ".dxf")).filename().string();
        session_.NewDrawing(name);
        ui_.DocumentsChanged();
    });
}

void CommandLine::openDrawing() {
    // Shared by the dialog and the typed route. It captures only this and is copied into the
    // question's callback, so it can run after openDrawing has returned.
    auto open = [this](const std::string& given) {
        if (given.empty())
            return;
        const std::string path = withExtension(given, ".dxf");
        try {
            session_.OpenDrawing(path);
            ui_.DocumentsChanged();
        } catch (const automation::Error& error) {
            say(error.Description());
        }
    };
    if (session_.VariableOn("FILEDIA")) {
        open(ui_.ChooseFile("Select File", false));
        return;
    }
    ask("Enter name of drawing to open:",
        [open](const Answer& answer) { open(trim(answer.text)); });
}

void CommandLine::saveAs() {
    const Drawing& drawing = session_.Active();
    // The default is the full path of a drawing that has one, otherwise its name. It is copied
    // into the callback, so Enter saves under the name that was shown.
    const std::string current = drawing.path.empty() ? drawing.name : drawing.path;
    if (session_.VariableOn("FILEDIA")) {
        const std::string chosen = ui_.ChooseFile("Save Drawing As", true);
        if (!chosen.empty())
            saveTo(chosen);
        return;
    }
    ask("Save drawing as <" + current + ">:", [this, current](const Answer& answer) {
        const std::string name = trim(answer.text);
        saveTo(name.empty() ? current : name);
    });
}

void CommandLine::quickSave() {
    // A drawing without a path has not been given a place on disk yet, so the name is asked for
    // first.
    if (session_.Active().path.empty())
        saveAs();
    else
        saveTo(session_.Active().path);
}

void CommandLine::saveTo(std::string path) {
    path = withExtension(path, ".dxf");
    Drawing& drawing = session_.Active();
    try {
        WriteDxf(drawing, path);
        // Path and name change only after the write has succeeded. If WriteDxf raises an error,
        // these lines are skipped and the drawing keeps its previous path and name, so a later
        // QSAVE still goes to the old file.
        drawing.path = path;
        drawing.name = std::filesystem::path(path).filename().string();
        ui_.DocumentsChanged();
    } catch (const automation::Error& error) {
        say(error.Description());
    }
}

}  // namespace welmar::cadhost
