#include "windows/sheets/CommentBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <utility>
#include <vector>

#include "automation/ArgumentLimits.h"

namespace orvdesk {

namespace {

// Marks a block that goes on the line of the block before it: the break between them is the
// box's own and no part of the comment.
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;
// A piece this long lays out in about a millisecond.
constexpr qsizetype kPiece = 1000;

QTextBlockFormat continuation() {
    QTextBlockFormat format;
    format.setProperty(kContinuesLine, true);
    return format;
}

bool continuesLine(const QTextBlock& block) {
    return block.blockFormat().boolProperty(kContinuesLine);
}

}  // namespace

CommentBox::CommentBox(QWidget* parent) : QPlainTextEdit(parent) {}

void CommentBox::SetComment(const QString& comment) {
    breaksLines_ = comment.size() > kUsualLimit;
    limit_ = breaksLines_ ? kLongestText : kUsualLimit;
    if (!breaksLines_) {
        setPlainText(comment);
        return;
    }
    // Built in one document before the box shows it, so that it is laid out once.
    auto* document = new QTextDocument(this);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setDefaultFont(font());
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    insertLines(cursor, comment);
    document->setUndoRedoEnabled(true);
    // The box deletes the document it had when that is its own.
    setDocument(document);
    moveCursor(QTextCursor::Start);
}

void CommentBox::insertLines(QTextCursor& cursor, const QString& text) const {
    // The text goes in at one go, and the pieces of each long line are then marked a line at a
    // time: block by block, a 10 MB comment takes seconds. Short lines share a block, ended by
    // line separators, as blocks cost far more than lines within them.
    QString shown;
    shown.reserve(text.size() + text.size() / kPiece + 1);
    // Where the first block after a break of the comment's begins, and the pieces of long lines
    // after their first, in `shown`.
    qsizetype firstNewBlock = -1;
    std::vector<std::pair<qsizetype, qsizetype>> pieces;
    qsizetype blockStart = 0;
    for (qsizetype start = 0;;) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') &&
               text.at(end) != QLatin1Char('\r'))
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        // A character made of two units stays in one piece.
        const auto pieceEnd = [&line](qsizetype at) {
            qsizetype to = std::min(at + kPiece, line.size());
            if (to < line.size() && line.at(to).isLowSurrogate())
                ++to;
            return to;
        };
        qsizetype at = pieceEnd(0);
        shown += line.left(at);
        if (at < line.size()) {
            const qsizetype from = shown.size() + 1;
            while (at < line.size()) {
                const qsizetype to = pieceEnd(at);
                shown += QChar::ParagraphSeparator;
                blockStart = shown.size();
                shown += line.mid(at, to - at);
                at = to;
            }
            pieces.emplace_back(from, shown.size());
        }
        if (end == text.size())
            break;
        // "\r\n" and a lone "\r" end a line as "\n" does.
        start = end + (text.at(end) == QLatin1Char('\r') && end + 1 < text.size() &&
                               text.at(end + 1) == QLatin1Char('\n')
                           ? 2
                           : 1);
        if (shown.size() - blockStart < kPiece) {
            shown += QChar::LineSeparator;
            continue;
        }
        shown += QLatin1Char('\n');
        blockStart = shown.size();
        if (firstNewBlock < 0)
            firstNewBlock = blockStart;
    }
    cursor.beginEditBlock();
    const bool inPiece = continuesLine(cursor.block());
    const int begin = cursor.position();
    cursor.insertText(shown);
    QTextCursor range(cursor.document());
    if (inPiece && firstNewBlock >= 0) {
        // New blocks take the format of the one they were split from; a new line is no piece.
        range.setPosition(begin + static_cast<int>(firstNewBlock));
        range.setPosition(cursor.position(), QTextCursor::KeepAnchor);
        range.setBlockFormat(QTextBlockFormat());
    }
    for (const auto& [from, to] : pieces) {
        range.setPosition(begin + static_cast<int>(from));
        range.setPosition(begin + static_cast<int>(to), QTextCursor::KeepAnchor);
        range.setBlockFormat(continuation());
    }
    cursor.endEditBlock();
}

QString CommentBox::Comment() const {
    return textBetween(0, QPlainTextEdit::document()->characterCount() - 1);
}

QString CommentBox::textBetween(int from, int to) const {
    QString text;
    const QTextDocument* document = QPlainTextEdit::document();
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from && !continuesLine(block))
            text += QLatin1Char('\n');
        const int begin = std::max(from - block.position(), 0);
        const int end = std::min(to - block.position(), block.length() - 1);
        text += block.text().mid(begin, end - begin);
    }
    // A line break typed with Shift+Enter is a line break of the comment.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

bool CommentBox::fits(qsizetype added) {
    const QTextCursor cursor = textCursor();
    const qsizetype length = QPlainTextEdit::document()->characterCount() - 1 -
                             (cursor.selectionEnd() - cursor.selectionStart()) + added;
    if (added == 0 || length <= limit_)
        return true;
    if (onRefused)
        onRefused();
    return false;
}

void CommentBox::keyPressEvent(QKeyEvent* event) {
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = event->text();
    // With Ctrl, Alt or Meta held a key is a command, never text.
    const bool command =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    const bool inserts =
        !command && (newLine || (!typed.isEmpty() && (typed.at(0).isPrint() ||
                                                      typed == QLatin1String("\t"))));
    if (inserts && !isReadOnly() && !fits(newLine ? 1 : typed.size())) {
        event->accept();
        return;
    }
    if (newLine && !command && breaksLines_ && !(event->modifiers() & Qt::ShiftModifier)) {
        // A new line typed in a piece of a long line starts a line of its own.
        QTextCursor cursor = textCursor();
        cursor.insertBlock(QTextBlockFormat());
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CommentBox::inputMethodEvent(QInputMethodEvent* event) {
    if (!fits(event->commitString().size())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void CommentBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText() || !fits(source->text().size()))
        return;
    if (!breaksLines_) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertLines(cursor, source->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* CommentBox::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(textBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

}  // namespace orvdesk
