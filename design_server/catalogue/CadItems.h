#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <automation/Collection.h>

#include "CadItem.h"
#include "orvdDeviceTypeEnum.h"

namespace brannoc {

class Project;

// The catalogue of CAD symbols: the built-in set plus any symbols a client adds, in the order of
// adding, each filed under the name it was added with and found by it regardless of letter case.
// A project owns one; the CAD bridge creates its own, which belongs to no project.
//
// Failures leave the catalogue as it was: an unknown name fails with error 5, a position outside
// 1 to Count with 9, adding a name that is present with 457.
class CadItems {
  public:
    // Starts with the built-in symbols.
    CadItems();
    // Copies would share their symbols; holders share the catalogue instead.
    CadItems(const CadItems&) = delete;
    CadItems& operator=(const CadItems&) = delete;

    long Count() const { return items_.Count(); }
    std::shared_ptr<CadItem> Item(long index) const { return items_.Item(index); }
    std::shared_ptr<CadItem> Item(std::string_view name) const { return items_.Item(name); }

    // The symbol a new device of the type gets, looked up by name now; none for a type without
    // one. Fails when the catalogue no longer holds that name.
    std::shared_ptr<CadItem> DefaultItem(orvdDeviceTypeEnum deviceIndex) const;

    // The owning project, or none.
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }

    std::shared_ptr<CadItem> Add(std::string_view name);
    void Remove(long index) { items_.Remove(index); }
    void Remove(std::string_view name) { items_.Remove(name); }
    // Restores one built-in symbol and moves it to the end; does nothing to a symbol a client
    // added.
    void Reset(std::string_view name);
    // Drops every symbol and every change, and adds the built-in set again.
    void ResetAll();

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // Library-internal: the project makes itself the owner right after creating the catalogue.
    // Symbols added from then on belong to it; those already present keep what they had.
    void SetProject(std::weak_ptr<brannoc::Project> project) { project_ = std::move(project); }

  private:
    automation::Collection<std::shared_ptr<CadItem>> items_;
    std::weak_ptr<brannoc::Project> project_;
    bool rebuilding_ = false;
};

}  // namespace brannoc
