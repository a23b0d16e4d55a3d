#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include "shell/Forms.h"

class QPushButton;

namespace orvdesk {

class CommentBox;

// Edits the free-text comment of a branch, or of the project when it has no owner. Resizable;
// it comes back with the place and size it was closed with in this run.
class CommentsDialog : public QDialog, public EditCommentForm {
    Q_OBJECT

  public:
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
    void refuseEdit();
    void unload();

    AppClass* app_ = nullptr;
    BranchPtr owner_;
    bool unloaded_ = false;
    CommentBox* txtComment_;
    std::array<QPushButton*, 2> cmdButton_{};
};

std::unique_ptr<EditCommentForm> NewQtEditCommentForm();

}  // namespace orvdesk
