/*
 * Keeps four line edits and a hemisphere letter in step with one coordinate entry engine. Typing
 * in a box hands its text to the matching setter of entry_, and showEntry then copies the engine's
 * texts back into the boxes and the letter; the Set methods take the same route for values set by
 * code. While showing_ is set, text written by showEntry is not taken for typing. When the engine
 * reports a change, the boxes are refreshed before Change is emitted, so a listener sees them up
 * to date.
 */
#include "CoordinateBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <automation/Error.h>

#include "TypedLengthLimit.h"
#include "UtilitiesServer.h"

namespace fennick {
namespace {

QFont labelFont() {
    QFont font("Arial");
    font.setPointSizeF(9.75);
    return font;
}

std::string boxText(const QLineEdit* box) {
    return box->text().toStdString();
}

}  // namespace

CoordinateBox::CoordinateBox(QWidget* parent) : QWidget(parent) {
    setObjectName("uorvCoordinate");
    txtDegree_ = addBox("txtDegree", "0", Qt::AlignCenter);
    txtMinute_ = addBox("txtMinute", "0", Qt::AlignCenter);
    txtSecond_ = addBox("txtSecond", "0", Qt::AlignCenter);
    txtDec_ = addBox("txtDec", entry_.DecimalText().c_str(), Qt::AlignRight | Qt::AlignVCenter);
    new TypedLengthLimit(txtDegree_, CoordinateEntry::DegreeMaxLength);
    new TypedLengthLimit(txtMinute_, CoordinateEntry::MinuteMaxLength);
    new TypedLengthLimit(txtSecond_, CoordinateEntry::SecondMaxLength);

    auto mark = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setFont(labelFont());
        return label;
    };
    lblNSWE_ = mark("N");
    lblNSWE_->setObjectName("lblNSWE");

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(3);
    grid->addWidget(txtDegree_, 0, 0);
    grid->addWidget(mark(QString(QChar(0x00BA))), 0, 1);  // the degree mark of the Latin-1 page
    grid->addWidget(txtMinute_, 0, 2);
    grid->addWidget(mark("'"), 0, 3);
    grid->addWidget(txtSecond_, 0, 4);
    grid->addWidget(mark("''"), 0, 5);
    // Spanning columns 0 to 4 puts the hemisphere letter in column 5, right under the seconds
    // mark.
    grid->addWidget(txtDec_, 1, 0, 1, 5);
    grid->addWidget(lblNSWE_, 1, 5);
    grid->setColumnStretch(0, 4);
    grid->setColumnStretch(2, 3);
    grid->setColumnStretch(4, 3);

    // Set only now because showEntry writes to all four boxes and the letter, which must exist by
    // then.
    entry_.onChange = [this] {
        showEntry();
        emit Change();
    };
    const int twips = UtilitiesServer::Instance().ScreenTwipsX();
    // The engine gives its size in twips. Whole division drops the rest: at 15 twips to the pixel,
    // 1000 twips would become 66 pixels.
    setFixedSize(CoordinateEntry::Width / twips,
                 CoordinateEntry::Height / UtilitiesServer::Instance().ScreenTwipsY());
}

QLineEdit* CoordinateBox::addBox(const char* name, const char* text, Qt::Alignment alignment) {
    auto* box = new QLineEdit(text, this);
    box->setObjectName(name);
    box->setAlignment(alignment);
    box->installEventFilter(this);
    // The starting text is already in the box when this connects, so it does not count as an edit.
    // textChanged also fires for setText, which is why boxEdited has to look at showing_.
    connect(box, &QLineEdit::textChanged, this, [this, box] { boxEdited(box); });
    return box;
}

void CoordinateBox::boxEdited(QLineEdit* box) {
    if (showing_) {
        return;
    }
    try {
        if (box == txtDegree_) {
            entry_.SetDegreeText(boxText(box));
        } else if (box == txtMinute_) {
            entry_.SetMinuteText(boxText(box));
        } else if (box == txtSecond_) {
            entry_.SetSecondText(boxText(box));
        } else {
            entry_.SetDecimalText(boxText(box));
        }
        // Refreshes even when the engine has not called onChange. If a setter throws, this is
        // skipped and the box keeps the text as typed.
        showEntry();
    } catch (...) {
        UtilitiesServer::LogError("Fennicks.uorvCoordinate." + box->objectName().toStdString() +
                                  "_Change");
    }
}

// Copies the engine's texts into the boxes without running their change handling again. A box
// being typed into keeps its caret where it was.
void CoordinateBox::showEntry() {
    showing_ = true;
    const auto show = [](QLineEdit* box, const std::string& text) {
        const QString wanted = QString::fromStdString(text);
        if (box->text() != wanted) {
            box->setText(wanted);
        }
    };
    show(txtDegree_, entry_.DegreeText());
    show(txtMinute_, entry_.MinuteText());
    show(txtSecond_, entry_.SecondText());
    show(txtDec_, entry_.DecimalText());
    lblNSWE_->setText(QString::fromStdString(entry_.Hemisphere()));
    showing_ = false;
}

// Unlike a typed edit, an error from the engine goes on to the caller here, and the boxes are then
// left as they were. The other Set methods work the same way.
void CoordinateBox::SetDegree(int value) {
    entry_.SetDegree(value);
    showEntry();
}

void CoordinateBox::SetMinute(int value) {
    entry_.SetMinute(value);
    showEntry();
}

void CoordinateBox::SetSecond(int value) {
    entry_.SetSecond(value);
    showEntry();
}

void CoordinateBox::SetValue(double value) {
    entry_.SetValue(value);
    showEntry();
}

void CoordinateBox::SetMeridian(int value) {
    entry_.SetMeridian(value);
    showEntry();
}

// addBox installs this filter on the four line edits alone, so the cast below holds. The event is
// passed on afterwards, so the box still handles its own focus.
bool CoordinateBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        auto* box = static_cast<QLineEdit*>(watched);
        try {
            // After the click that gave the focus has placed the caret.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
            box->selectAll();
        } catch (...) {
            UtilitiesServer::LogError("Fennicks.uorvCoordinate." + box->objectName().toStdString() +
                                      "_GotFocus");
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace fennick
