/*
 * Declares the scriptable face of one running controller as Qt properties and invokable methods,
 * which the bus server finds by name through the meta-object. A call comes in as a D-Bus message,
 * is matched on member name and argument count, runs here and goes on to the controller. A failure
 * is picked up afterwards with Adaptor::TakeError, since the server's try block covers only
 * argument conversion. Renaming a member or changing its parameters therefore changes what clients
 * can call.
 */
#pragma once

#include <QObject>
#include <QString>

#include "Adaptor.h"
#include "shell/AppClassEvents.h"

namespace orvdesk {

class AppClass;

// The public Application class over one controller: every member but Version and Alert is the
// controller's own, and the controller's four events come out as this object's Event signal.
// It borrows the controller: a bus client's server record owns it, a macro engine's controller
// owns the engine.
class ApplicationObject : public Adaptor, private AppClassEvents {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Orvdesk.Application")
    Q_CLASSINFO("D-Bus Event", "ActivateBranch(o Branch)")
    Q_CLASSINFO("D-Bus Event", "ActivateItem(o Item)")
    Q_CLASSINFO("D-Bus Event", "StatusUpdate(s StatusText)")
    Q_CLASSINFO("D-Bus Event", "UnloadBranch(o Branch)")
    Q_PROPERTY(QObject* ActiveBranch READ ActiveBranch)
    Q_PROPERTY(QObject* ActiveItem READ ActiveItem)
    Q_PROPERTY(QObject* AppWindows READ AppWindows)
    Q_PROPERTY(QObject* BranchWindows READ BranchWindows)
    Q_PROPERTY(double Height READ Height WRITE SetHeight)
    Q_PROPERTY(int hwnd READ hwnd)
    Q_PROPERTY(double Left READ Left WRITE SetLeft)
    Q_PROPERTY(QObject* Options READ Options)
    Q_PROPERTY(QObject* RecycleBin READ RecycleBin)
    Q_PROPERTY(QString Status READ Status WRITE SetStatus)
    Q_PROPERTY(double StatusProgress READ StatusProgress)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(double Top READ Top WRITE SetTop)
    Q_PROPERTY(QString Version READ Version)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
    Q_PROPERTY(QObject* Workspace READ Workspace)
  public:
    // The server recognises an adaptor by its parent being the set, and deleting the set must
    // destroy this object before the controller goes.
    ApplicationObject(AdaptorSet& set, AppClass& app);
    ~ApplicationObject() override;
    bool Holds(const void* address) const override { return address == &app_; }
    AppClass& Controller() const { return app_; }

    // An object returned here needs a served set as its parent to get a bus path; null or a
    // stranger reaches the client as "/".
    QObject* ActiveBranch() const;
    QObject* ActiveItem() const;
    QObject* AppWindows() const;
    QObject* BranchWindows() const;
    double Height() const;
    void SetHeight(double value);
    int hwnd() const;
    double Left() const;
    void SetLeft(double value);
    // Takes an argument, so it is invokable rather than a property.
    Q_INVOKABLE QObject* Macros(int SetNumber) const;
    QObject* Options() const;
    Q_INVOKABLE QString RecentFile(int Index) const;
    QObject* RecycleBin() const;
    QString Status() const;
    void SetStatus(const QString& value);
    double StatusProgress() const;
    QString Title() const;
    double Top() const;
    void SetTop(double value);
    QString Version() const;
    bool Visible() const;
    // A visible main window keeps a released client object from being swept; once hidden, the next
    // sweep may destroy it.
    void SetVisible(bool value);
    double Width() const;
    void SetWidth(double value);
    QObject* Workspace() const;

    // The defaults let a client pass one, two or three arguments, as moc lists a method for each
    // count.
    Q_INVOKABLE int Alert(const QString& Prompt, int Style = 0, const QString& Title = QString());
    Q_INVOKABLE void CopyGraphToClipboard();
    Q_INVOKABLE void CreateNewBranch();
    Q_INVOKABLE void EditCADItems();
    // A client passes "/" for null; an unknown path is refused before this runs.
    Q_INVOKABLE void EditComment(QObject* DesignObject = nullptr);
    Q_INVOKABLE void EmailCheck();
    Q_INVOKABLE void EmailSend();
    Q_INVOKABLE void GotoNextMark(bool Upstream = false);
    Q_INVOKABLE void ModifyBranches(QObject* Item = nullptr);
    Q_INVOKABLE void NewProject(const QString& TemplateFile);
    Q_INVOKABLE void PrintGraph();
    Q_INVOKABLE void Printout(int ActionFlag, int OptionFlag = 0);
    Q_INVOKABLE void PromptNew();
    Q_INVOKABLE void PromptOpen(bool Append = false);
    Q_INVOKABLE void PromptSave(QObject* Branch = nullptr);
    Q_INVOKABLE void PromptSpec(bool Settings, int LoadEquipFlags);
    // Must not delete this object, because the server still looks it up by pointer after the
    // return. With a nested event loop running, the server answers first and calls this later,
    // retrying every 100 ms.
    Q_INVOKABLE void Quit();
    Q_INVOKABLE void Save(const QString& Filename = QString(), QObject* Branch = nullptr);
    Q_INVOKABLE void SetFocus();
    Q_INVOKABLE void ShowEquipEditor();

  private:
    // Events raised before the server gives this object its path reach no bus client, as only then
    // does it connect to Event.
    void ActivateBranch(const BranchPtr& branch) override;
    void ActivateItem(const ItemPtr& item) override;
    void StatusUpdate(const std::string& statusText) override;
    void UnloadBranch(const BranchPtr& branch) override;
    // The Quit itself, once every event loop under the call that asked for it has returned.
    void quitOnceLoopsEnd();

    AppClass& app_;
};

}  // namespace orvdesk
