/*
 * Lets D-Bus clients read and drive the preferences, tool windows, branch sheets, recycle bin and
 * macro engine through a family of adaptor classes. A Wrap function takes an AdaptorSet and a
 * program object and hands back a QObject, whose properties and invokable methods Qt's meta-object
 * system exposes by name. Each adaptor keeps a reference to the object it stands for and no copy
 * of its state. Calls that lead to another object return a QObject pointer too, so a client goes
 * from a collection to its members. Property and method names are therefore part of the public
 * interface, and renaming one breaks its callers.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "Adaptor.h"

namespace orvdesk {

// The declarations below mention the program's classes only through references and pointers, so
// naming them here is enough and including this header does not pull in theirs.
class AppClass;
class AppWindow;
class AppWindows;
class BranchWindow;
class BranchWindows;
class MacroEngine;
class Options;
class RecycleBin;

// The main program's own public classes. Each lives as long as the controller that owns it, and
// the controller outlives every set that wraps them.
QObject* WrapOptions(AdaptorSet& set, Options& options);
// The result is a plain QObject because callers need only its meta-object. The adaptor belongs to
// `set`, so a caller must neither delete it nor keep it longer than the set.
QObject* WrapAppWindows(AdaptorSet& set, AppWindows& windows);
QObject* WrapBranchWindows(AdaptorSet& set, BranchWindows& windows);
QObject* WrapRecycleBin(AdaptorSet& set, RecycleBin& bin);
// Takes a pointer where the other Wrap functions take a reference. MacroEngineAdaptor itself
// stores a reference, so a null engine has to be dealt with before an adaptor is constructed.
QObject* WrapMacroEngine(AdaptorSet& set, MacroEngine* engine);

// The preferences; the mail password can only be set from outside. A number outside its
// preference's range is refused with error 380 and nothing is stored.
class OptionsAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Orvdesk.Options")
    Q_PROPERTY(QObject* Application READ Application)
    Q_PROPERTY(bool AutoSave READ AutoSave WRITE SetAutoSave)
    Q_PROPERTY(int AutoSaveInterval READ AutoSaveInterval WRITE SetAutoSaveInterval)
    Q_PROPERTY(QString BranchDefaultName READ BranchDefaultName WRITE SetBranchDefaultName)
    Q_PROPERTY(bool BranchShowComments READ BranchShowComments WRITE SetBranchShowComments)
    Q_PROPERTY(bool BranchShowIcons READ BranchShowIcons WRITE SetBranchShowIcons)
    Q_PROPERTY(bool CheckUpdates READ CheckUpdates WRITE SetCheckUpdates)
    Q_PROPERTY(int ColorInSpec READ ColorInSpec WRITE SetColorInSpec)
    Q_PROPERTY(int ColorInSpecActive READ ColorInSpecActive WRITE SetColorInSpecActive)
    Q_PROPERTY(int ColorInSpecPower READ ColorInSpecPower WRITE SetColorInSpecPower)
    Q_PROPERTY(int ColorInSpecTap READ ColorInSpecTap WRITE SetColorInSpecTap)
    Q_PROPERTY(int ColorMarginalUnder READ ColorMarginalUnder WRITE SetColorMarginalUnder)
    Q_PROPERTY(int ColorMarginalOver READ ColorMarginalOver WRITE SetColorMarginalOver)
    Q_PROPERTY(int ColorOutOfSignal READ ColorOutOfSignal WRITE SetColorOutOfSignal)
    Q_PROPERTY(int ColorOverSpec READ ColorOverSpec WRITE SetColorOverSpec)
    Q_PROPERTY(int ColorUnderSpec READ ColorUnderSpec WRITE SetColorUnderSpec)
    Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)
    Q_PROPERTY(QString EmailAddress READ EmailAddress WRITE SetEmailAddress)
    Q_PROPERTY(
        int EmailAttachmentEncoding READ EmailAttachmentEncoding WRITE SetEmailAttachmentEncoding)
    Q_PROPERTY(int EmailCompressionLevel READ EmailCompressionLevel WRITE SetEmailCompressionLevel)
    Q_PROPERTY(bool EmailDeleteFromServer READ EmailDeleteFromServer WRITE SetEmailDeleteFromServer)
    Q_PROPERTY(QString EmailOrganization READ EmailOrganization WRITE SetEmailOrganization)
    Q_PROPERTY(QString EmailPOPAccount READ EmailPOPAccount WRITE SetEmailPOPAccount)
    Q_PROPERTY(QString EmailPOPServer READ EmailPOPServer WRITE SetEmailPOPServer)
    Q_PROPERTY(QString EmailSMTPServer READ EmailSMTPServer WRITE SetEmailSMTPServer)
    Q_PROPERTY(QString EmailUserName READ EmailUserName WRITE SetEmailUserName)
    Q_PROPERTY(bool Graph3D READ Graph3D WRITE SetGraph3D)
    Q_PROPERTY(int GraphInterval READ GraphInterval WRITE SetGraphInterval)
    Q_PROPERTY(bool GraphLegend READ GraphLegend WRITE SetGraphLegend)
    Q_PROPERTY(int HotKey READ HotKey)
    Q_PROPERTY(int HotKeyModifier READ HotKeyModifier)
    Q_PROPERTY(bool InsertMode READ InsertMode WRITE SetInsertMode)
    Q_PROPERTY(bool OverviewShowIcons READ OverviewShowIcons WRITE SetOverviewShowIcons)
    Q_PROPERTY(QString PathSeparator READ PathSeparator WRITE SetPathSeparator)
    Q_PROPERTY(bool RetainBackup READ RetainBackup WRITE SetRetainBackup)
    Q_PROPERTY(int StartupOption READ StartupOption WRITE SetStartupOption)
    Q_PROPERTY(bool Statusbar READ Statusbar WRITE SetStatusbar)
    Q_PROPERTY(bool TapsShowPortLevels READ TapsShowPortLevels WRITE SetTapsShowPortLevels)
    Q_PROPERTY(bool TipOfTheDay READ TipOfTheDay WRITE SetTipOfTheDay)
    Q_PROPERTY(bool UploadErrors READ UploadErrors WRITE SetUploadErrors)
    Q_PROPERTY(bool WarnDeleteBranch READ WarnDeleteBranch WRITE SetWarnDeleteBranch)
    Q_PROPERTY(bool WarnSaveProject READ WarnSaveProject WRITE SetWarnSaveProject)
    Q_PROPERTY(bool WarnTrafficLights READ WarnTrafficLights WRITE SetWarnTrafficLights)
  public:
    OptionsAdaptor(AdaptorSet& set, Options& options);
    // Compares identity, not content: two Options with equal values are still different objects.
    // The untyped address lets one virtual call serve adaptors of unrelated classes, but it must
    // be the address of the Options object itself, since a pointer to one of its parts or bases
    // may differ.
    bool Holds(const void* address) const override { return address == &options_; }
    // Asks the set each time instead of keeping a pointer of its own, so the adaptors of one set
    // give the same answer.
    QObject* Application() const { return set().Application(); }
    // The code moc generates calls these accessors by the names in the READ and WRITE clauses
    // above. Renaming one, or changing its type, means changing its Q_PROPERTY as well.
    bool AutoSave() const;
    void SetAutoSave(bool value);
    int AutoSaveInterval() const;
    void SetAutoSaveInterval(int value);
    QString BranchDefaultName() const;
    void SetBranchDefaultName(const QString& value);
    bool BranchShowComments() const;
    void SetBranchShowComments(bool value);
    bool BranchShowIcons() const;
    void SetBranchShowIcons(bool value);
    bool CheckUpdates() const;
    void SetCheckUpdates(bool value);
    int ColorInSpec() const;
    void SetColorInSpec(int value);
    int ColorInSpecActive() const;
    void SetColorInSpecActive(int value);
    int ColorInSpecPower() const;
    void SetColorInSpecPower(int value);
    int ColorInSpecTap() const;
    void SetColorInSpecTap(int value);
    int ColorMarginalUnder() const;
    void SetColorMarginalUnder(int value);
    int ColorMarginalOver() const;
    void SetColorMarginalOver(int value);
    int ColorOutOfSignal() const;
    void SetColorOutOfSignal(int value);
    int ColorOverSpec() const;
    void SetColorOverSpec(int value);
    int ColorUnderSpec() const;
    void SetColorUnderSpec(int value);
    int Decimals() const;
    void SetDecimals(int value);
    QString EmailAddress() const;
    void SetEmailAddress(const QString& value);
    int EmailAttachmentEncoding() const;
    void SetEmailAttachmentEncoding(int value);
    int EmailCompressionLevel() const;
    void SetEmailCompressionLevel(int value);
    bool EmailDeleteFromServer() const;
    void SetEmailDeleteFromServer(bool value);
    QString EmailOrganization() const;
    void SetEmailOrganization(const QString& value);
    QString EmailPOPAccount() const;
    void SetEmailPOPAccount(const QString& value);
    // Write-only: the password is never read back.
    Q_INVOKABLE void SetEmailPOPPassword(const QString& Password);
    QString EmailPOPServer() const;
    void SetEmailPOPServer(const QString& value);
    QString EmailSMTPServer() const;
    void SetEmailSMTPServer(const QString& value);
    QString EmailUserName() const;
    void SetEmailUserName(const QString& value);
    bool Graph3D() const;
    void SetGraph3D(bool value);
    int GraphInterval() const;
    void SetGraphInterval(int value);
    bool GraphLegend() const;
    void SetGraphLegend(bool value);
    int HotKey() const;
    // The key and its modifier change together in one call. That is why HotKey and HotKeyModifier
    // have no WRITE clause: two separate property writes would pass through a combination of the
    // new key with the old modifier.
    Q_INVOKABLE void SetHotKey(int Key, int Modifier);
    int HotKeyModifier() const;
    bool InsertMode() const;
    void SetInsertMode(bool value);
    bool OverviewShowIcons() const;
    void SetOverviewShowIcons(bool value);
    QString PathSeparator() const;
    void SetPathSeparator(const QString& value);
    bool RetainBackup() const;
    void SetRetainBackup(bool value);
    int StartupOption() const;
    void SetStartupOption(int value);
    bool Statusbar() const;
    void SetStatusbar(bool value);
    bool TapsShowPortLevels() const;
    void SetTapsShowPortLevels(bool value);
    bool TipOfTheDay() const;
    void SetTipOfTheDay(bool value);
    bool UploadErrors() const;
    void SetUploadErrors(bool value);
    bool WarnDeleteBranch() const;
    void SetWarnDeleteBranch(bool value);
    bool WarnSaveProject() const;
    void SetWarnSaveProject(bool value);
    bool WarnTrafficLights() const;
    void SetWarnTrafficLights(bool value);

  private:
    // Usable from the const getters and still gives a modifiable Options, because constness of the
    // adaptor does not extend through a reference member.
    Options& options() const { return options_; }
    // Not owned. As a reference it cannot be null or be pointed at another object later, so an
    // adaptor stays with one Options for life.
    Options& options_;
};

// One tool window. Its measures are twips; `hwnd` is the X11 window it is drawn in while shown.
class AppWindowAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Orvdesk.AppWindow")
    Q_PROPERTY(QObject* Application READ Application)
    Q_PROPERTY(double Height READ Height WRITE SetHeight)
    Q_PROPERTY(int hwnd READ hwnd)
    Q_PROPERTY(bool KeepOnTop READ KeepOnTop WRITE SetKeepOnTop)
    Q_PROPERTY(double Left READ Left WRITE SetLeft)
    Q_PROPERTY(double Top READ Top WRITE SetTop)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
  public:
    AppWindowAdaptor(AdaptorSet& set, AppWindow& window);
    bool Holds(const void* address) const override { return address == &window_; }
    QObject* Application() const { return set().Application(); }
    double Height() const;
    void SetHeight(double value);
    // X11 resource ids leave their top three bits clear, so a window id fits a signed int without
    // turning negative.
    int hwnd() const;
    bool KeepOnTop() const;
    void SetKeepOnTop(bool value);
    double Left() const;
    void SetLeft(double value);
    double Top() const;
    void SetTop(double value);
    bool Visible() const;
    void SetVisible(bool value);
    double Width() const;
    void SetWidth(double value);
    Q_INVOKABLE void SetFocus();
    Q_INVOKABLE void Hide();
    // Because of the default arguments moc registers this method with one, two, three and four
    // parameters. An omitted measure cannot be told from an explicit zero: Move(1440), one inch
    // from the left in twips, arrives as Move(1440, 0, 0, 0).
    Q_INVOKABLE void Move(double Left, double Top = 0, double Width = 0, double Height = 0);
    Q_INVOKABLE void Show();

  private:
    AppWindow& window_;
};

// The tool windows as a collection reached by number alone. Unlike BranchWindowsAdaptor it offers
// neither a count nor an enumeration, so a client that wants them all has to step through the
// numbers itself.
class AppWindowsAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Orvdesk.AppWindows")
    Q_PROPERTY(QObject* Application READ Application)
  public:
    AppWindowsAdaptor(AdaptorSet& set, AppWindows& windows);
    bool Holds(const void* address) const override { return address == &windows_; }
    QObject* Application() const { return set().Application(); }
    // 1 to 7, the tool windows in their fixed order.
    Q_INVOKABLE QObject* Item(int Index) const;
    // Every tool window back at its default place.
    Q_INVOKABLE void ResetToolPositions();

  private:
    AppWindows& windows_;
};

// The open branch sheets. A branch that left the design has no sheet: asking for its sheet's
// visibility answers False, and opening one is refused.
class BranchWindowsAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Orvdesk.BranchWindows")
    Q_PROPERTY(QObject* Application READ Application)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QObject* CurrentWindow READ CurrentWindow)
  public:
    BranchWindowsAdaptor(AdaptorSet& set, BranchWindows& windows);
    bool Holds(const void* address) const override { return address == &windows_; }
    // The sheets in the order they were opened.
    Q_INVOKABLE QList<QObject*> NewEnum() const;
    QObject* Application() const { return set().Application(); }
    int Count() const;
    // The most recently activated sheet; none while none is open.
    QObject* CurrentWindow() const;
    // Reading and writing are a pair of invokable methods because a Q_PROPERTY accessor cannot
    // take the branch as an argument. The branch arrives as a bare QObject pointer, so the
    // signature alone does not guarantee that it stands for a branch.
    Q_INVOKABLE bool Visible(QObject* Branch) const;
    // Opens or focuses the branch's sheet (true) or closes it (false).
    Q_INVOKABLE void SetVisible(QObject* Branch, bool Value);
    // The branch's sheet; none while it has none open.
    Q_INVOKABLE QObject* Item(QObject* Branch) const;
    Q_INVOKABLE void CloseAllBranches();
    Q_INVOKABLE void RefreshAllBranches();
    Q_INVOKABLE void RefreshPower();
    Q_INVOKABLE void ResizeAllBranches();

  private:
    // Takes a pointer rather than a reference, which leaves room for the case of no sheet that
    // CurrentWindow and Item can meet.
    QObject* wrap(BranchWindow* window) const;

    BranchWindows& windows_;
};

// Design codes kept as text and handed back newest first. Reading comes in two forms, and the
// difference matters to callers: Pull changes the bin, PasteData is const and does not.
class RecycleBinAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Orvdesk.RecycleBin")
    Q_PROPERTY(QObject* Application READ Application)
    Q_PROPERTY(bool EnablePaste READ EnablePaste)
  public:
    RecycleBinAdaptor(AdaptorSet& set, RecycleBin& bin);
    bool Holds(const void* address) const override { return address == &bin_; }
    QObject* Application() const { return set().Application(); }
    bool EnablePaste() const;
    Q_INVOKABLE void Clear();
    // The code pushed last is the next one out: after Push("A") and Push("B"), PasteData gives
    // "B", a first Pull gives "B" and a second gives "A".
    Q_INVOKABLE void Push(const QString& strCode);
    // The newest code, taken out of the bin; an empty text when the bin is empty.
    Q_INVOKABLE QString Pull();
    // The newest code, left in the bin; an empty text when the bin is empty.
    Q_INVOKABLE QString PasteData() const;

  private:
    RecycleBin& bin_;
};

// A macro engine of the controller, all of its members.
class MacroEngineAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ORVMacro.Macros")
    Q_PROPERTY(int Language READ Language WRITE SetLanguage)
    Q_PROPERTY(QString Filename READ Filename WRITE SetFilename)
    Q_PROPERTY(QString errMessage READ errMessage)
    Q_PROPERTY(QString Source READ Source)
  public:
    // The interface name starts with ORVMacro, not Orvdesk as for the other adaptors here, and
    // there is no Application property, so a client cannot get from the engine back to the program
    // this way.
    MacroEngineAdaptor(AdaptorSet& set, MacroEngine& engine);
    bool Holds(const void* address) const override { return address == &engine_; }
    int Language() const;
    void SetLanguage(int value);
    QString Filename() const;
    void SetFilename(const QString& value);
    QString errMessage() const;
    // Source and errMessage have no WRITE clause: a client can read the text but cannot assign it
    // through the property.
    QString Source() const;
    Q_INVOKABLE void Load(const QString& File);
    Q_INVOKABLE void LoadDefaultMacros();
    // Only the Application object can be added: the engine reaches nothing else.
    Q_INVOKABLE void AddObject(const QString& Name, QObject* Object, bool AddMembers = false);
    // Callable with one, two or three arguments; Run(3) arrives with an empty name and no
    // parameters. Parameters travel as a list of texts, so a caller has to write numbers out as
    // text, and the result comes back as text too.
    Q_INVOKABLE QString Run(int Shortcut, const QString& Name = QString(),
                            const QStringList& Params = QStringList());

  private:
    MacroEngine& engine_;
};

}  // namespace orvdesk
