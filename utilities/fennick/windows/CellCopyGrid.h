#pragma once

#include <QTableWidget>

namespace fennick {

// A read-only grid whose own copy (Ctrl+C) puts its selected cells on the clipboard as text:
// the cells of a row joined by tabs, the rows by line ends.
class CellCopyGrid : public QTableWidget {
    Q_OBJECT
  public:
    explicit CellCopyGrid(QWidget* parent = nullptr);

    QString SelectedText() const;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace fennick
