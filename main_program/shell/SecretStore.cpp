// Interim: memory only; the keyring comes with the preferences.
#include "SecretStore.h"

#include <map>

namespace orvdesk {

namespace {
class MemoryStore : public SecretStore {
  public:
    std::optional<std::string> Lookup(const std::string& name) override {
        auto found = secrets_.find(name);
        if (found == secrets_.end())
            return std::nullopt;
        return found->second;
    }
    void Store(const std::string& name, const std::string& secret) override {
        secrets_[name] = secret;
    }
    void Clear(const std::string& name) override { secrets_.erase(name); }
    bool Persistent() const override { return false; }

  private:
    std::map<std::string, std::string> secrets_;
};
}  // namespace

std::shared_ptr<SecretStore> SecretStore::Open() {
    return Memory();
}
std::shared_ptr<SecretStore> SecretStore::Memory() {
    return std::make_shared<MemoryStore>();
}

}  // namespace orvdesk
