#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include "shell/Forms.h"

class QPlainTextEdit;
class QPushButton;

namespace orvdesk {

// Edits the free-text comment of a branch, or of the project when it has no owner. Resizable;
// it comes back with the place and size it was closed with in this run.
class CommentsDialog : public QDialog, public EditCommentForm {
    Q_OBJECT

  public:
    static constexpr int kMaxLength = 32767;

    CommentsDialog();
    ~CommentsDialog() override;

    void SetAppObject(AppClass* app) override { app_ = app; }
    void SetOwner(const BranchPtr& branch) override;
    void ShowModal() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void load();
    void layOut();
    void save();
    void limitLength();
    void unload();

    AppClass* app_ = nullptr;
    BranchPtr owner_;
    bool unloaded_ = false;
    QPlainTextEdit* txtComment_;
    std::array<QPushButton*, 2> cmdButton_{};
};

std::unique_ptr<EditCommentForm> NewQtEditCommentForm();

}  // namespace orvdesk
