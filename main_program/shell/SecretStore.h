#pragma once

#include <functional>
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
    // Returns at once: the keyring may ask the user first (a new keyring's password), and the
    // program keeps answering meanwhile. Until the keyring has taken the secret, and for good when
    // it refuses (locked, prompt cancelled, gone), the secret is kept in memory until the program
    // ends; a refusal is logged and told to the failure notice.
    virtual void Store(const std::string& name, const std::string& secret) = 0;
    virtual void Clear(const std::string& name) = 0;
    // True when secrets outlive the process.
    virtual bool Persistent() const = 0;
    // Told, on the thread that stores, when the keyring refused a secret and why.
    using FailureNotice = std::function<void(const std::string& name, const std::string& why)>;
    virtual void SetFailureNotice(FailureNotice notice) { (void)notice; }
    // Waits until the keyring has answered every Store made so far (the program's end, tests).
    virtual void Settle() {}

    // The keyring when it answers on the session bus, else the memory store.
    static std::shared_ptr<SecretStore> Open();
    static std::shared_ptr<SecretStore> Memory();
};

}  // namespace orvdesk
