#pragma once

#include <memory>
#include <optional>
#include <string>

namespace orvdesk {

// Where the mail password lives: the desktop keyring when one answers, else memory only until
// the program ends. Never the settings file.
class SecretStore {
  public:
    virtual ~SecretStore() = default;
    virtual std::optional<std::string> Lookup(const std::string& name) = 0;
    // A keyring that refuses the secret (locked, gone) keeps it in memory until the program
    // ends, and the refusal is logged, so the designer loses nothing during the run.
    virtual void Store(const std::string& name, const std::string& secret) = 0;
    virtual void Clear(const std::string& name) = 0;
    // True when secrets outlive the process.
    virtual bool Persistent() const = 0;

    // The keyring when it answers on the session bus, else the memory store.
    static std::shared_ptr<SecretStore> Open();
    static std::shared_ptr<SecretStore> Memory();
};

}  // namespace orvdesk
