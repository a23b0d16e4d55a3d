#pragma once

#include <QObject>
#include <QString>

#include <limits>
#include <memory>

#include "Adaptor.h"

namespace orvdesk {

class BranchWindow;
class BranchWindows;

// The adaptor of an open branch sheet; nullptr for none.
QObject* WrapBranchWindow(AdaptorSet& set, BranchWindow* window);

// One branch sheet as clients see it: measures in twips, rows numbered from 1 with the key-in
// row last. Its methods do what the sheet's commands do, and ask nothing. Once the sheet has
// closed, every member but Application and the column numbers answers error 91.
class BranchWindowAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Orvdesk.BranchWindow")
    Q_PROPERTY(QObject* Application READ Application)
    Q_PROPERTY(QObject* Branch READ Branch)
    Q_PROPERTY(QObject* CurrentItem READ CurrentItem)
    Q_PROPERTY(bool DragMode READ DragMode WRITE SetDragMode)
    Q_PROPERTY(bool EditMode READ EditMode WRITE SetEditMode)
    Q_PROPERTY(double Height READ Height WRITE SetHeight)
    Q_PROPERTY(int hwnd READ hwnd)
    Q_PROPERTY(double Left READ Left WRITE SetLeft)
    Q_PROPERTY(bool NodeView READ NodeView WRITE SetNodeView)
    Q_PROPERTY(int SheetCodeColumn READ SheetCodeColumn)
    Q_PROPERTY(int SheetCurrentColumn READ SheetCurrentColumn)
    Q_PROPERTY(int SheetIconColumn READ SheetIconColumn)
    Q_PROPERTY(int SheetNameColumn READ SheetNameColumn)
    Q_PROPERTY(int SheetMarkColumn READ SheetMarkColumn)
    Q_PROPERTY(int SheetLevelColumn READ SheetLevelColumn)
    Q_PROPERTY(int SheetVoltageColumn READ SheetVoltageColumn)
    Q_PROPERTY(int SheetLastColumn READ SheetLastColumn)
    Q_PROPERTY(double Top READ Top WRITE SetTop)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
  public:
    BranchWindowAdaptor(AdaptorSet& set, BranchWindow& window);
    bool Holds(const void* address) const override;

    QObject* Application() const { return set().Application(); }
    QObject* Branch() const;
    QObject* CurrentItem() const;
    bool DragMode() const;
    void SetDragMode(bool value);
    bool EditMode() const;
    void SetEditMode(bool value);
    double Height() const;
    void SetHeight(double value);
    int hwnd() const;
    double Left() const;
    void SetLeft(double value);
    bool NodeView() const;
    void SetNodeView(bool value);
    // The sheet's fixed column numbers.
    int SheetCodeColumn() const { return 2; }
    int SheetCurrentColumn() const { return 11; }
    int SheetIconColumn() const { return 3; }
    int SheetNameColumn() const { return 4; }
    int SheetMarkColumn() const { return 1; }
    int SheetLevelColumn() const { return 5; }
    int SheetVoltageColumn() const { return 10; }
    int SheetLastColumn() const { return 11; }
    double Top() const;
    void SetTop(double value);
    double Width() const;
    void SetWidth(double value);

    Q_INVOKABLE void EditReference();
    Q_INVOKABLE void GotoItem(int Index);
    // Error 5 "Invalid Index" unless 1 <= Index <= the key-in row.
    Q_INVOKABLE void InsertItem(int Index);
    // An omitted measure keeps the sheet's current one.
    Q_INVOKABLE void Move(double Left, double Top = kKeep, double Width = kKeep,
                          double Height = kKeep);
    Q_INVOKABLE void ItemAutoAdd(int Index);
    // On the default printer; where none is set up, to the PDF file a sheet was last printed to.
    Q_INVOKABLE void PrintSheet();
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void RefreshPower();
    // The file the Save as Web Page command writes; Append changes nothing.
    Q_INVOKABLE void SaveHTML(const QString& Filename, bool Append = false);
    // The workbook the Save as Worksheet command writes.
    Q_INVOKABLE void SaveExcel(const QString& Filename);
    Q_INVOKABLE void SetFocus();
    Q_INVOKABLE void ShowAllChildren(bool AllGenerations = false);
    Q_INVOKABLE void ShowParent();
    Q_INVOKABLE void Update();

  private:
    static constexpr double kKeep = std::numeric_limits<double>::quiet_NaN();
    // The sheet, or error 91 under `source` when it has closed.
    BranchWindow& window(const char* source) const;

    BranchWindow* window_;
    std::weak_ptr<const void> life_;
};

}  // namespace orvdesk
