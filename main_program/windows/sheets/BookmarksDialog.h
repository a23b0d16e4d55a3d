#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include "shell/Forms.h"

class QListWidget;
class QPushButton;

namespace orvdesk {

// Lists the marked items of every branch, jumps to one (opening its branch's sheet) and removes
// marks.
class BookmarksDialog : public QDialog, public ModalForm {
    Q_OBJECT

  public:
    BookmarksDialog();

    void SetAppObject(AppClass* app) override;
    void ShowModal() override;

  private:
    void fill();
    void jumpTo(const char* source);
    void remove();
    void updateButtons();

    AppClass* app_ = nullptr;
    QListWidget* lvwMarks_;
    std::array<QPushButton*, 3> cmdAction_{};
};

std::unique_ptr<ModalForm> NewQtBookmarksForm();

}  // namespace orvdesk
