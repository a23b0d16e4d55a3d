#pragma once

#include <string>

#include "Forms.h"

namespace orvdesk {

// The controller's own events, which the public automation class passes on to its client.
class AppClassEvents {
  public:
    virtual ~AppClassEvents() = default;
    virtual void ActivateBranch(const BranchPtr& /*branch*/) {}
    virtual void ActivateItem(const ItemPtr& /*item*/) {}
    virtual void StatusUpdate(const std::string& /*statusText*/) {}
    virtual void UnloadBranch(const BranchPtr& /*branch*/) {}
};

}  // namespace orvdesk
