#pragma once

#include <QSpinBox>
#include <QStyledItemDelegate>

namespace orvdesk::dialogs {

// The spin box that edits a whole-number cell. Every key reaches it and stays as typed, for the
// cell to take or refuse whole: a plain spin box dropped the keys it could not use, so that
// "55.25" became 5525 and "129" in a cell of 1 to 128 became 12. The arrows step from the number
// shown when it is one the cell takes.
class WholeSpinBox : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;

    QString Typed() const { return lineEdit()->text(); }
    void SetTyped(const QString& text);

  protected:
    QValidator::State validate(QString& text, int& position) const override;
    int valueFromText(const QString& text) const override;
    // Enter leaves the text as typed: the spin box would put its last number back over a text
    // it cannot read before the cell is given it.
    void keyPressEvent(QKeyEvent* event) override;
};

// Whole-number cells edited with spin buttons; the cell is given the text as typed.
class SpinDelegate : public QStyledItemDelegate {
  public:
    SpinDelegate(int minimum, int maximum, int step, QObject* parent)
        : QStyledItemDelegate(parent), minimum_(minimum), maximum_(maximum), step_(step) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    int minimum_;
    int maximum_;
    int step_;
};

}  // namespace orvdesk::dialogs
