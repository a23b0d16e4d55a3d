#pragma once

#include <QList>
#include <QObject>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"
#include "NumberArguments.h"

namespace orvdesk {

// The adaptor of each model object, made once per set; nullptr for no object.
QObject* WrapWorkspace(AdaptorSet& set, brannoc::Workspace& workspace);
QObject* WrapProject(AdaptorSet& set, const std::shared_ptr<brannoc::Project>& project);
QObject* WrapBranches(AdaptorSet& set, const std::shared_ptr<brannoc::Branches>& branches);
QObject* WrapBranch(AdaptorSet& set, const std::shared_ptr<brannoc::Branch>& branch);
QObject* WrapItem(AdaptorSet& set, const std::shared_ptr<brannoc::BranchItem>& item);
QObject* WrapBranchItems(AdaptorSet& set, const std::shared_ptr<brannoc::BranchItems>& items);
QObject* WrapBookmarks(AdaptorSet& set, const std::shared_ptr<brannoc::Bookmarks>& bookmarks);
QObject* WrapResults(AdaptorSet& set, const std::shared_ptr<brannoc::Results>& results);
QObject* WrapResult(AdaptorSet& set, const std::shared_ptr<brannoc::Result>& result);
QObject* WrapDevices(AdaptorSet& set, const std::shared_ptr<brannoc::Devices>& devices);
QObject* WrapDevice(AdaptorSet& set, const std::shared_ptr<brannoc::Device>& device);
QObject* WrapCadItem(AdaptorSet& set, const std::shared_ptr<brannoc::CadItem>& symbol);
QObject* WrapFrequencies(AdaptorSet& set, const std::shared_ptr<brannoc::Frequencies>& list);
QObject* WrapFrequency(AdaptorSet& set, const std::shared_ptr<brannoc::Frequency>& frequency);
QObject* WrapSettings(AdaptorSet& set, const std::shared_ptr<brannoc::Settings>& settings);

// The adaptors of every object of a model collection, in its order: what an enumeration or a
// new collection gives a client.
template <typename Range, typename Wrap>
QList<QObject*> WrapAll(AdaptorSet& set, const Range& objects, Wrap wrap) {
    QList<QObject*> adaptors;
    for (const auto& object : objects)
        adaptors.append(wrap(set, object));
    return adaptors;
}

// The model object behind an adaptor that a client passed back; nullptr when it is none of ours
// or of another class.
std::shared_ptr<brannoc::Branch> BranchOf(QObject* adaptor);
std::shared_ptr<brannoc::BranchItem> ItemOf(QObject* adaptor);

// Whether a branch is still one of its project's: a removed branch, or one of a project that was
// cleared, keeps its links but is no longer in the list.
bool InProject(const std::shared_ptr<brannoc::Branch>& branch);

// An object argument of a member raised with `source`: nullptr for nothing, the live model
// object for one of its class; an object of another class is a type mismatch, one whose model
// object went is the removed error.
std::shared_ptr<brannoc::Branch> BranchArgument(QObject* object, const char* source);
std::shared_ptr<brannoc::BranchItem> ItemArgument(QObject* object, const char* source);

// The workspace lives as long as the controller that owns it, and so longer than any set.
class WorkspaceAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Workspace")
    Q_PROPERTY(QObject* ActiveProject READ ActiveProject)
    Q_PROPERTY(QString Version READ Version)
  public:
    WorkspaceAdaptor(AdaptorSet& set, brannoc::Workspace& workspace);
    bool Holds(const void* address) const override { return address == &workspace_; }
    QObject* ActiveProject() const;
    Q_INVOKABLE QObject* Projects(int Index) const;
    QString Version() const;

  private:
    brannoc::Workspace& workspace_;
};

}  // namespace orvdesk

#include "BranchAdaptors.h"
#include "BranchItemAdaptor.h"
#include "IndexAdaptors.h"
#include "ProjectAdaptor.h"
#include "ResultAdaptors.h"
